/*
 * Decides what text a field's edit may hold and what a write must refuse, by the parameter table's
 * rules. FieldInputFault checks the characters first, then the command syntax on the
 * device-code-page bytes, then the byte limit; FieldValidator and InsertRefusal rely on it. A
 * file-level map records fields stored with characters the code page lacks. NoteStoredText and
 * ForgetStoredText keep that map current, and UnsendableValueMessage consults it before the
 * table's write rules.
 */
#include "pages/FieldInput.h"

#include <map>
#include <string>
#include <string_view>

#include "params/ParamFields.h"
#include "platform/CodePage.h"

namespace {

size_t DeviceBytes(const QString& text) {
    return Utf8ToDevice(text.toStdString()).size();
}

}  // namespace

InputFault FieldInputFault(const NamedField& field, const QString& text) {
    // Characters are checked in order and the first fault wins. For example, in a field with a
    // range, "a" followed by a line break gives NotDigits, not LineBreak.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) return InputFault::LineBreak;
        if (field.range && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return InputFault::NotDigits;
    }
    const std::string bytes = Utf8ToDevice(text.toStdString());
    switch (SyntaxFault(field, bytes)) {
        case ValueFault::Separator:
            return InputFault::Separator;
        case ValueFault::CommandEnd:
            return InputFault::CommandEnd;
        default:
            break;
    }
    // The limit counts bytes after conversion to the device code page, not characters.
    return bytes.size() <= field.maxBytes ? InputFault::None : InputFault::TooLong;
}

QString InsertRefusal(const NamedField& field, InputFault fault, const QString& inserted,
                      const QString& verb) {
    const QString label = QString::fromStdString(field.label);
    QString rule;
    switch (fault) {
        case InputFault::None:
            return {};
        case InputFault::LineBreak:
            rule = QStringLiteral("%1只能是一行文字,不能含有换行或其他控制字符").arg(label);
            break;
        case InputFault::NotDigits:
            rule = QStringLiteral("%1只能填写数字").arg(label);
            break;
        case InputFault::Separator:
            rule = QString::fromStdString(WriteFaultText(field, ValueFault::Separator));
            break;
        case InputFault::CommandEnd:
            rule = QString::fromStdString(WriteFaultText(field, ValueFault::CommandEnd));
            break;
        case InputFault::TooLong:
            rule = QStringLiteral("%1最多%2字节,%3的文字有%4字节,放不下")
                       .arg(label)
                       .arg(field.maxBytes)
                       .arg(verb)
                       .arg(DeviceBytes(inserted));
            break;
    }
    // Every refusal ends with the same line, saying the paste or drop was cancelled and the text
    // left unchanged.
    return QStringLiteral("%1\n已取消%2,原有内容不变").arg(rule, verb);
}

FieldValidator::FieldValidator(const NamedField& field, QObject* parent) : QValidator(parent), rule(field) {}

QValidator::State FieldValidator::validate(QString& input, int&) const {
    // Any fault gives Invalid rather than Intermediate, so the edit refuses any keystroke that
    // would break a rule.
    return FieldInputFault(rule, input) == InputFault::None ? Acceptable : Invalid;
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
    // Text the code page holds clears the note. Otherwise the note keeps the converted bytes, so
    // it matches only while the field holds exactly those bytes.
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
    // Lost-character notes are checked across all fields before any syntax or range fault is
    // looked for.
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
