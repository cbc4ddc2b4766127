/*
 * Lays out the main window (dialog 102) as data. Across the top is a toolbar row of two-line image
 * buttons, split into groups by vertical rules, with a clickable banner to its right. Below it is
 * the frame that holds the tree's options box and the parameter pages, and at the bottom the log
 * frame with its two side buttons. Code finds the controls it needs by their main_dialog ids,
 * while rules, lines and the frame captions carry kNoId.
 */
#include "res/MainDialogIds.h"
#include "res/Templates.h"

namespace {

using namespace main_dialog;

// Toolbar buttons are 41 units wide on a step of about 48 (2, 50, 98; then 154, 202, 250; then
// 307, 356). The rules sit in the gaps, and the horizontal line at y 38 runs beneath them from x 2
// to 402.
constexpr ControlTemplate kControls[] = {
    {kOpenPort, ControlKind::ImageButton, "打开\r\n串口", 2, 0, 41, 36, kStyleNone,
     ":/images/145-open-port.svg"},
    {kClosePort, ControlKind::ImageButton, "关闭\r\n串口", 50, 0, 41, 36, kStyleNone,
     ":/images/146-close-port.svg"},
    {kSerialSettings, ControlKind::ImageButton, "配置\r\n串口", 98, 0, 41, 36, kStyleNone,
     ":/images/149-port-settings.svg"},
    {kNoId, ControlKind::VLine, "", 146, 1, 1, 37},
    {kConnect, ControlKind::ImageButton, "连接\r\n设备", 154, 0, 41, 36, kStyleNone,
     ":/images/148-connect.svg"},
    {kReadParams, ControlKind::ImageButton, "读取设\r\n备参数", 202, 0, 41, 36, kStyleNone,
     ":/images/144-read.svg"},
    {kWriteParams, ControlKind::ImageButton, "写入设\r\n备参数", 250, 0, 41, 36, kStyleNone,
     ":/images/150-write.svg"},
    {kNoId, ControlKind::VLine, "", 299, 1, 1, 37},
    {kRestart, ControlKind::ImageButton, "重启\r\n设备", 307, 0, 41, 36, kStyleNone,
     ":/images/151-restart.svg"},
    {kQueryVersion, ControlKind::ImageButton, "获取软\r\n件版本", 356, 0, 41, 36, kStyleNone,
     ":/images/147-version.svg"},
    {kNoId, ControlKind::VLine, "", 402, 2, 1, 37},
    {kNoId, ControlKind::HLine, "", 2, 38, 400, 1},
    {kBanner, ControlKind::ClickLabel, "", 415, 3, 161, 41},
    {kPageFrame, ControlKind::GroupBox, "参数组列表", 3, 42, 584, 173},
    {kOptionsBox, ControlKind::GroupBox, "选项", 7, 55, 140, 156},
    {kTree, ControlKind::Tree, "", 14, 65, 126, 142},
    // The classic frame (93 high) ended above the log and "清空", which
    // reached 6 units below it; it now holds them, 3 units above the window's edge.
    {kLogBox, ControlKind::GroupBox, "日志窗口", 3, 218, 583, 101},
    {kLogPane, ControlKind::LogEdit, "", 11, 229, 548, 88},
    // "清空" shares its column with "串口监视", which is ours.
    {kClearLog, ControlKind::Button, "清空", 563, 230, 21, 42},
    {kMonitor, ControlKind::Button, "串口\r\n监视", 563, 274, 21, 42},
};

}  // namespace

// At 597 x 322 units the page frame ends at x 587 and y 215, and the log frame at 3 + 583 = 586
// and 218 + 101 = 319.
const DialogTemplate kMainDialog{102, "Quorvel", 597, 322, kControls};
