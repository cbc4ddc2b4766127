/*
 * Decides whether a text may stand as the whole content of a field's edit, and words the message
 * shown when a paste or drop is refused. FieldInputFault scans the UTF-8 text for control
 * characters and, in ranged fields, non-digits. It then converts the text to device bytes to check
 * the separator and command-end rules and the byte limit. InsertRefusal turns the resulting fault
 * into a message naming the field's label.
 */
#include "ui/FieldInput.h"

#include "params/ParamFields.h"
#include "platform/CodePage.h"

namespace {

// A C0 or C1 control character (or DEL) at `i` of UTF-8 `text`.
bool ControlAt(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080..U+009F are C2 80..C2 9F.
    return byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

InputFault FieldInputFault(const NamedField& rule, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (ControlAt(text, i)) return InputFault::LineBreak;
        // This check runs per byte, so any non-ASCII character in a ranged field gives NotDigits,
        // and a control character at the same spot is reported first.
        if (rule.range && (text[i] < '0' || text[i] > '9')) return InputFault::NotDigits;
    }
    const std::string bytes = Utf8ToDevice(text);
    switch (SyntaxFault(rule, bytes)) {
        case ValueFault::Separator:
            return InputFault::Separator;
        case ValueFault::CommandEnd:
            return InputFault::CommandEnd;
        default:
            break;
    }
    // The limit counts device bytes, not UTF-8 bytes: with maxBytes 8, a text that converts to 9
    // device bytes gives TooLong.
    return bytes.size() <= rule.maxBytes ? InputFault::None : InputFault::TooLong;
}

std::string InsertRefusal(const NamedField& field, InputFault fault, std::string_view inserted,
                          std::string_view verb) {
    std::string rule;
    switch (fault) {
        case InputFault::None:
            return {};
        case InputFault::LineBreak:
            rule = field.label + "只能是一行文字,不能含有换行或其他控制字符";
            break;
        case InputFault::NotDigits:
            rule = field.label + "只能填写数字";
            break;
        case InputFault::Separator:
            rule = WriteFaultText(field, ValueFault::Separator);
            break;
        case InputFault::CommandEnd:
            rule = WriteFaultText(field, ValueFault::CommandEnd);
            break;
        case InputFault::TooLong:
            // The count quoted is the inserted text alone, converted to device bytes, not the
            // content the edit would end up with.
            rule = field.label + "最多" + std::to_string(field.maxBytes) + "字节," + std::string(verb) +
                   "的文字有" + std::to_string(Utf8ToDevice(inserted).size()) + "字节,放不下";
            break;
    }
    return rule + "\n已取消" + std::string(verb) + ",原有内容不变";
}
