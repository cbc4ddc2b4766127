#pragma once

#include <string>

#include "platform/IniFile.h"

// Why a settings or parameter file could not be read, in words for the log,
// such as "它是一个文件夹" or "没有读取权限".
std::string DescribeReadError(const IniReadError& error);

// Why a file could not be written, from the errno value, such as "没有写入权限".
std::string DescribeWriteError(int systemError);

// "无法读取配置文件PATH,<why>" when the settings file exists but cannot be
// read; empty when it can be read or does not exist (a missing file is no
// fault: it reads as empty values).
std::string SettingsFileProblem();
