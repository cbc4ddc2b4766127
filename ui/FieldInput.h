#pragma once

#include <string>
#include <string_view>

struct NamedField;

// What an edit limited by `rule` (Controls::Limit) takes as its whole
// content, by the parameter table's rule for its field. Every front end's
// limit asks this, for a key typed as for a text pasted or dropped.

// Why a text cannot stand in a field's edit, the first rule it breaks.
enum class InputFault {
    None,
    LineBreak,   // a line break or another control character: only a paste brings one
    NotDigits,   // the field has a range
    Separator,   // a ',' where the field's set command carries other fields after it
    CommandEnd,  // a '#', which ends every set command
    TooLong,     // more device bytes than the field's limit
};
InputFault FieldInputFault(const NamedField& rule, std::string_view text);

// Whether the edit takes `text` (UTF-8).
inline bool FieldTakes(const NamedField& rule, std::string_view text) {
    return FieldInputFault(rule, text) == InputFault::None;
}

// The message of a refused paste or drop (`verb`: "粘贴" or "拖入") of
// `inserted` into the edit of `field`, with `fault` the reason: the field by
// its label and the rule, its limit in device bytes for a text too long.
std::string InsertRefusal(const NamedField& field, InputFault fault, std::string_view inserted,
                          std::string_view verb);
