#pragma once

#include <string>
#include <string_view>

struct DtuParams;

// The parameter block as one JSON object: keys in the block's declared order
// and named as its fields, text decoded from the device code page into UTF-8.
// Passwords print as one '*' per character unless `showSecrets`.
std::string ParamsToJson(const DtuParams& params, bool showSecrets);

// Appends `utf8` to `out` as a JSON string, quotes and escapes included; a
// byte that is not UTF-8 becomes U+FFFD, so the output is always UTF-8.
void AppendJsonString(std::string& out, std::string_view utf8);
