#include "pages/FieldInput.h"

#include <string>

#include "params/ParamFields.h"
#include "platform/CodePage.h"

namespace {

QString CommandCharText(const QString& label, ValueFault fault) {
    return fault == ValueFault::Separator ? QStringLiteral("%1不能含有\",\":设备命令用它分隔参数").arg(label)
                                          : QStringLiteral("%1不能含有\"#\":它会结束设备命令").arg(label);
}

size_t DeviceBytes(const QString& text) {
    return Utf8ToDevice(text.toStdString()).size();
}

}  // namespace

InputFault FieldInputFault(const NamedField& field, const QString& text) {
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
            rule = CommandCharText(label, ValueFault::Separator);
            break;
        case InputFault::CommandEnd:
            rule = CommandCharText(label, ValueFault::CommandEnd);
            break;
        case InputFault::TooLong:
            rule = QStringLiteral("%1最多%2字节,%3的文字有%4字节,放不下")
                       .arg(label)
                       .arg(field.maxBytes)
                       .arg(verb)
                       .arg(DeviceBytes(inserted));
            break;
    }
    return QStringLiteral("%1\n已取消%2,原有内容不变").arg(rule, verb);
}

FieldValidator::FieldValidator(const NamedField& field, QObject* parent) : QValidator(parent), rule(field) {}

QValidator::State FieldValidator::validate(QString& input, int&) const {
    return FieldInputFault(rule, input) == InputFault::None ? Acceptable : Invalid;
}

QString UnsendableValueMessage(DtuParams& params) {
    const size_t commands = ValidCollectCount(params);
    for (const NamedField& field : NamedFields(params)) {
        if (field.field.area == nullptr) continue;
        if (IsCollectCmdField(field) && field.index >= commands) continue;
        const QString label = QString::fromStdString(field.label);
        switch (const ValueFault fault = WriteFault(field, TextOf(field.field))) {
            case ValueFault::None:
                break;
            case ValueFault::Separator:
            case ValueFault::CommandEnd:
                return CommandCharText(label, fault);
            case ValueFault::NotInRange:
                return QStringLiteral("%1应为整数%2~%3")
                    .arg(label)
                    .arg(field.range->min)
                    .arg(field.range->max);
        }
    }
    return {};
}
