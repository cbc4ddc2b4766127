#pragma once

#include <string>
#include <string_view>

#include "platform/JsonString.h"

struct DtuParams;

// The parameter block as one JSON object: keys in the block's declared order
// and named as its fields, text decoded from the device code page into UTF-8.
// Passwords print as one '*' per character unless `showSecrets`.
std::string ParamsToJson(const DtuParams& params, bool showSecrets);
