#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Result.h"

// A command line typed by the user (the custom command page, `quorvel-cli
// send`), as the device receives it.

// The line's bytes before its "\r\n": the device's 128-byte command area less its NUL.
constexpr size_t kMaxFreeLineBytes = 127;

// `utf8` in the device code page, cut to kMaxFreeLineBytes (never in the middle
// of a character), with "\r\n" appended; "" when nothing is left to send.
std::string FreeCommandLine(std::string_view utf8);

// Fails, saying why, when `utf8` holds a character the device code page
// lacks: it would reach the device as '?', a command nobody typed.
Result CheckFreeCommandLine(std::string_view utf8);
