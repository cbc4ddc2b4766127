#include "pages/UnsendableValue.h"

#include <map>
#include <vector>

#include "params/ParamFields.h"
#include "platform/CodePage.h"

namespace {

// Field area -> the device bytes stored there for text with a character the
// code page lacks. UI thread only. A note whose field has changed since (a
// read, a loaded file) no longer applies.
std::map<const char*, std::string>& LostCharacterNotes() {
    static std::map<const char*, std::string> notes;
    return notes;
}

bool LostCharacters(const NamedField& field, std::string_view value) {
    const auto note = LostCharacterNotes().find(field.field.area);
    return note != LostCharacterNotes().end() && note->second == value;
}

}  // namespace

void NoteStoredText(const char* field, std::string_view utf8) {
    if (DeviceCanHold(utf8)) {
        LostCharacterNotes().erase(field);
    } else {
        LostCharacterNotes()[field] = Utf8ToDevice(utf8);
    }
}

void ForgetStoredText(const char* field) {
    LostCharacterNotes().erase(field);
}

std::string UnsendableValueMessage(DtuParams& params) {
    const std::vector<NamedField> fields = NamedFields(params);
    if (const NamedField* field = FirstFaultyField(fields, params, LostCharacters))
        return field->label + "含有设备代码页(" + DeviceCodePage() + ")没有的字符:它会以\"?\"发送,请修改";
    const NamedField* field = FirstFaultyField(
        fields, params,
        [](const NamedField& f, std::string_view value) { return WriteFault(f, value) != ValueFault::None; });
    if (field == nullptr) return {};
    return WriteFaultText(*field, WriteFault(*field, TextOf(field->field)));
}
