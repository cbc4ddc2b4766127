/*
 * Describes the connect dialog, dialog 139: a prompt to power up the module so it can enter
 * configuration mode, a bordered progress bar, and a Cancel button.
 */
#include "res/ConnectDialogIds.h"
#include "res/Templates.h"

namespace {

using namespace connect_dialog;

constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Label, "请将模块上电,以便可以进入配置模式...", 23, 20, 255, 14},
    {kProgress, ControlKind::Progress, "", 22, 45, 223, 16, kBorder},
    {kCancel, ControlKind::Button, "取消", 252, 45, 50, 14},
};

}  // namespace

const DialogTemplate kConnectDialog{139, "连接设置", 309, 72, kControls};
