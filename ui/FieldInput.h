#pragma once

#include <string_view>

struct NamedField;

// Whether an edit limited by `rule` (Controls::Limit) takes `text` (UTF-8)
// as its whole content: digits only where the field has a range, no more
// device code page bytes than the field holds, no character its set command
// cannot carry. Every front end's limit asks this.
bool FieldTakes(const NamedField& rule, std::string_view text);
