#include "pages/FieldInput.h"

#include <map>
#include <string>
#include <string_view>

#include "params/ParamFields.h"
#include "platform/CodePage.h"

FieldValidator::FieldValidator(const NamedField& field, QObject* parent) : QValidator(parent), rule(field) {}

QValidator::State FieldValidator::validate(QString& input, int&) const {
    if (rule.range) {
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    }
    const std::string bytes = Utf8ToDevice(input.toStdString());
    if (SyntaxFault(rule, bytes) != ValueFault::None) return Invalid;
    return bytes.size() <= rule.maxBytes ? Acceptable : Invalid;
}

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

void NoteStoredText(const char* field, const QString& text) {
    const std::string utf8 = text.toStdString();
    if (DeviceCanHold(utf8)) {
        LostCharacterNotes().erase(field);
    } else {
        LostCharacterNotes()[field] = Utf8ToDevice(utf8);
    }
}

void ForgetStoredText(const char* field) {
    LostCharacterNotes().erase(field);
}

QString UnsendableValueMessage(DtuParams& params) {
    const std::vector<NamedField> fields = NamedFields(params);
    if (const NamedField* field = FirstFaultyField(fields, params, LostCharacters)) {
        return QStringLiteral("%1含有设备代码页(%2)没有的字符:它会以\"?\"发送,请修改")
            .arg(QString::fromStdString(field->label), QString::fromStdString(DeviceCodePage()));
    }
    const NamedField* field = FirstFaultyField(
        fields, params,
        [](const NamedField& f, std::string_view value) { return WriteFault(f, value) != ValueFault::None; });
    if (field == nullptr) return {};
    return QString::fromStdString(WriteFaultText(*field, WriteFault(*field, TextOf(field->field))));
}
