#pragma once

#include "platform/Result.h"

// Fails with "无法读取配置文件PATH,<why>" when the settings file exists but
// cannot be read; a missing file is no fault: it reads as empty values.
Result CheckSettingsFile();

// Fails (kNotFound) with the log line "原因:配置文件PATH不存在,..." when the
// settings file does not exist: an open whose port or speed came out empty
// says that, not that the speed is missing.
Result CheckSettingsFileExists();
