#pragma once

#include "platform/Result.h"

// A file that could not be read or written, from the errno value: its status
// and, as its message, why in words for the log, such as "没有读取权限" or
// "磁盘空间不足".
Result FileReadFailure(int systemError);
Result FileWriteFailure(int systemError);
