/*
 * Moves values between a page's controls and the parameter block according to its FieldBinding
 * table. ForEachBound resolves each binding's field name against the named-field table and skips
 * names it does not find or fields without an area. Load, store and limit all walk the bindings
 * through it. Text passes through the device code page: ShownText converts and cuts it for
 * display, and StoreFieldText converts it back and notes lost characters.
 */
#include "pages/FieldBinding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pages/UnsendableValue.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"
#include "ui/Controls.h"

namespace {

// UTF-8 cut after `chars` characters.
std::string FirstChars(std::string text, size_t chars) {
    // Counts lead bytes, those not of the form 10xxxxxx. When lead byte number chars+1 is met,
    // only what lies before it is kept. For example, chars 2 on "aéb" keeps "aé" (3 bytes), with
    // the cut landing at the 'b'.
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && seen++ == chars) return text.substr(0, i);
    }
    return text;
}

template <class Walk>
void ForEachBound(std::span<const FieldBinding> bindings, DtuParams& params, Walk walk) {
    const std::vector<NamedField> fields = NamedFields(params);
    for (const FieldBinding& binding : bindings) {
        const NamedField* field = FindNamedField(fields, binding.field);
        if (field && field->field.area) walk(binding, *field);
    }
}

std::string FieldShown(const FieldRef& field) {
    return ShownText(field.area, field.Capacity());
}

}  // namespace

std::string ShownText(const char* field, size_t size) {
    // strnlen stops at the field's size, so a field filled to its end without a terminator is read
    // only within that size.
    return FirstChars(DeviceToUtf8(std::string_view(field, strnlen(field, size))), kMaxShownChars);
}

void StoreFieldText(std::string_view utf8, char* field, size_t size) {
    StoreUtf8InField(utf8, field, size);
    NoteStoredText(field, utf8);
}

int ItemIndex(std::span<const std::string> items, std::string_view text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void LoadBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params) {
    ForEachBound(bindings, params, [&](const FieldBinding& binding, const NamedField& named) {
        switch (binding.kind) {
            case Bind::Text:
                // The control now shows the block's own text, so a lost-character note from an
                // earlier store no longer applies.
                ForgetStoredText(named.field.area);
                controls.SetText(binding.id, FieldShown(named.field));
                break;
            case Bind::Choice:
                if (const int index = ItemIndex(controls.Items(binding.id), FieldShown(named.field));
                    index >= 0)
                    controls.Select(binding.id, index);
                break;
            case Bind::Flag:
                controls.SetChecked(binding.id, named.field.area[0] == '1');
                break;
        }
    });
}

void StoreBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params) {
    ForEachBound(bindings, params, [&](const FieldBinding& binding, const NamedField& named) {
        const FieldRef& field = named.field;
        switch (binding.kind) {
            case Bind::Text:
                StoreFieldText(controls.Text(binding.id), field.area, field.Capacity());
                break;
            case Bind::Choice:
                // With no chosen item, only the field's first byte is cleared. Otherwise the
                // chosen item's text is stored like any text field.
                if (controls.Selected(binding.id) < 0)
                    field.area[0] = '\0';
                else
                    StoreFieldText(controls.Text(binding.id), field.area, field.Capacity());
                break;
            case Bind::Flag:
                field.area[0] = controls.Checked(binding.id) ? '1' : '0';
                break;
        }
    });
}

void LimitBindings(std::span<const FieldBinding> bindings, Controls& controls, DtuParams& params) {
    ForEachBound(bindings, params, [&](const FieldBinding& binding, const NamedField& named) {
        if (binding.kind == Bind::Text) controls.Limit(binding.id, named);
    });
}
