#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A command line typed by the user (the custom command page, `quorvel-cli
// send`), as the device receives it.

// The line's bytes before its "\r\n": the device's 128-byte command area less its NUL.
constexpr size_t kMaxFreeLineBytes = 127;

// `utf8` in the device code page, cut to kMaxFreeLineBytes (never in the middle
// of a character), with "\r\n" appended; "" when nothing is left to send.
std::string FreeCommandLine(std::string_view utf8);
