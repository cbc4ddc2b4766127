#include "res/CommandEditorIds.h"
#include "res/Templates.h"

namespace {

using namespace command_editor;

// One row, each label above its control, in tab order; OK below at the right.
// A drop-down list's height includes its open list.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Label, "设备地址", 7, 12, 40, 8},
    {kDeviceAddress, ControlKind::Edit, "", 7, 22, 40, 14, kCentred},
    {kNoId, ControlKind::Label, "功能码", 52, 12, 36, 8},
    {kFunctionCode, ControlKind::DropList, "01\n03", 52, 22, 36, 48},
    {kNoId, ControlKind::Label, "寄存器地址", 93, 12, 48, 8},
    {kRegisterAddress, ControlKind::Edit, "", 93, 22, 48, 14, kCentred},
    {kNoId, ControlKind::Label, "寄存器数量", 146, 12, 48, 8},
    {kRegisterCount, ControlKind::Edit, "", 146, 22, 48, 14, kCentred},
    {kNoId, ControlKind::Label, "前导码", 199, 12, 70, 8},
    {kPreamble, ControlKind::Edit, "", 199, 22, 70, 14, kCentred},
    {kNoId, ControlKind::Label, "前导码格式", 274, 12, 52, 8},
    {kFormat, ControlKind::DropList, "十六进制\n字符串", 274, 22, 52, 48},
    {kOk, ControlKind::DefaultButton, "确定", 276, 58, 50, 14},
};

}  // namespace

const DialogTemplate kCommandEditorDialog{155, "命令编辑", 333, 81, kControls};
