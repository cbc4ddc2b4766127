#include "pages/FieldInput.h"

#include <string>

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

QString UnsendableValueMessage(DtuParams& params) {
    const size_t commands = ValidCollectCount(params);
    for (const NamedField& field : NamedFields(params)) {
        if (field.field.area == nullptr) continue;
        if (IsCollectCmdField(field) && field.index >= commands) continue;
        const QString label = QString::fromStdString(field.label);
        switch (WriteFault(field, TextOf(field.field))) {
            case ValueFault::None:
                break;
            case ValueFault::Separator:
                return QStringLiteral("%1不能含有\",\":设备命令用它分隔参数").arg(label);
            case ValueFault::CommandEnd:
                return QStringLiteral("%1不能含有\"#\":它会结束设备命令").arg(label);
            case ValueFault::NotInRange:
                return QStringLiteral("%1应为整数%2~%3")
                    .arg(label)
                    .arg(field.range->min)
                    .arg(field.range->max);
        }
    }
    return {};
}
