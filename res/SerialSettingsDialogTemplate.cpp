#include "res/SerialSettingsDialogIds.h"
#include "res/Templates.h"

namespace {

using namespace serial_settings_dialog;

// 1028 is the default button: Enter confirms instead of closing the dialog
// unsaved while reporting success. The reconnect box (1068) and the monitor
// box (1069) are ours: the dialog and its group box are 16 units taller than
// the classic one for each.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "串口", 12, 8, 190, 118},
    {kRestartBox, ControlKind::CheckBox, "保存配置后自动重启设备", 26, 20, 104, 10},
    {kNoId, ControlKind::Label, "PC串口:", 26, 35, 28, 8},
    {kPortBox, ControlKind::DropDownEdit, "", 56, 33, 68, 30, kSorted},
    {kNoId, ControlKind::Label, "波特率:", 26, 54, 28, 8},
    {kSpeedBox, ControlKind::DropDownEdit, "", 56, 52, 68, 30},
    {kNoId, ControlKind::Label, "设备串口:", 26, 71, 36, 8},
    {kDevicePortBox, ControlKind::DropDownEdit, "", 64, 68, 60, 30, kSorted},
    {kReconnectBox, ControlKind::CheckBox, "断开后自动重连", 26, 88, 104, 10},
    {kMonitorBox, ControlKind::CheckBox, "重启后监视", 26, 104, 104, 10},
    {kConfirm, ControlKind::DefaultButton, "确定", 138, 18, 50, 23},
    {kCancel, ControlKind::Button, "取消", 138, 44, 50, 23},
};

}  // namespace

const DialogTemplate kSerialSettingsDialog{130, "串口配置", 213, 133, kControls};
