#pragma once

#include <string>
#include <string_view>

// The core speaks UTF-8; the Windows API's file names, environment and
// command line are UTF-16. Invalid input becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
