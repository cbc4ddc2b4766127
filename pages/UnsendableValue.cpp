#include "pages/UnsendableValue.h"

#include "params/ParamFields.h"

std::string UnsendableValueMessage(DtuParams& params) {
    const size_t commands = ValidCollectCount(params);
    for (const NamedField& field : NamedFields(params)) {
        if (field.field.area == nullptr) continue;
        if (IsCollectCmdField(field) && field.index >= commands) continue;
        switch (WriteFault(field, TextOf(field.field))) {
            case ValueFault::None:
                break;
            case ValueFault::Separator:
                return field.label + "不能含有\",\":设备命令用它分隔参数";
            case ValueFault::CommandEnd:
                return field.label + "不能含有\"#\":它会结束设备命令";
            case ValueFault::NotInRange:
                return field.label + "应为整数" + std::to_string(field.range->min) + "~" +
                       std::to_string(field.range->max);
        }
    }
    return {};
}
