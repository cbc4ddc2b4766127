#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class Controls;
struct DtuParams;

// How a control shows its field of the block.
enum class Bind {
    Text,    // an edit or editable drop-down: the field's text, limited by the field's rule
    Choice,  // a drop-down list: the item whose text equals the field's; stores the chosen item's
    Flag,    // a check box: ticked exactly when the field is '1'; stores '1' or '0'
};

// One control of a page and the block field it shows, by the field's name
// in the parameter table ("apn", "smsAuthNumbers[2]", "channels[0].port").
// A page is its list of these: load, store and the limits all walk it.
struct FieldBinding {
    int id;
    const char* field;
    Bind kind;
};

// Fills each bound control from its field. A Choice whose field matches no
// item keeps the item it showed.
void LoadBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params);
// Copies each bound control into its field, cut to fit, never in the middle
// of a character. A Choice with no chosen item empties its field.
void StoreBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params);
// Gives each Text control the rule of its field.
void LimitBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params);

// A block field as a control shows it: the device code page as UTF-8, at
// most kMaxShownChars characters.
inline constexpr size_t kMaxShownChars = 255;
std::string ShownText(const char* field, size_t size);
template <size_t N>
std::string ShownText(const char (&field)[N]) {
    return ShownText(field, N);
}

// Control text into a block field, cut to fit, never in the middle of a
// character; a character the device code page lacks is noted for the
// write's check (NoteStoredText).
void StoreFieldText(std::string_view utf8, char* field, size_t size);

// The index of the first of `items` equal to `text`, or -1.
int ItemIndex(std::span<const std::string> items, std::string_view text);
