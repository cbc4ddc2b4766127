#pragma once

#include "platform/Result.h"

// Fails with "无法读取配置文件PATH,<why>" when the settings file exists but
// cannot be read; a missing file is no fault: it reads as empty values.
Result CheckSettingsFile();
