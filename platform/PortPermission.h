#pragma once

#include <string>

// Why the user may not open `port`, and what to do about it, in a log line
// ("原因:..."): on Linux the device's group to join (PortPermissionPosix.cpp),
// on Windows (win/PortPermissionWin32.cpp) an administrator's help.
std::string PermissionAdvice(const std::string& port);
