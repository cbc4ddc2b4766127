#pragma once

#include <string>
#include <string_view>

// Appends `utf8` to `out` as a JSON string, quotes and escapes included; a
// byte that is not UTF-8 becomes U+FFFD, so the output is always UTF-8.
void AppendJsonString(std::string& out, std::string_view utf8);
