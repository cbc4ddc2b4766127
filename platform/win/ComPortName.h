#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows names a serial port COM1 to COM255. CreateFileW needs the device
// namespace form "\\.\COM7": plain "COM10" and above name no device, and
// plain "COM7" is a DOS name that a file path can shadow.

// The device path to open for `name` ("COM7", "com7" or "\\.\COM7"), or
// nothing when `name` is not a COM port (a file path, "COM0", "COM256",
// "COM7x", "LPT1"): nothing is opened for such a name.
std::optional<std::wstring> ComDevicePath(std::string_view name);
