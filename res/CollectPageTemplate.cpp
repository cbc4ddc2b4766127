#include "res/Templates.h"

namespace {

// The interval row above the command list, the three command buttons on its
// right; the list's seven columns (580 px) fill the frame's width.
constexpr ControlTemplate kControls[] = {
    {1063, ControlKind::GroupBox, "数据采集", 7, 4, 407, 166},
    {kNoId, ControlKind::Label, "采集间隔:", 16, 21, 38, 8},
    {1083, ControlKind::Edit, "", 56, 18, 50, 14},
    {kNoId, ControlKind::Label, "秒", 110, 21, 10, 8},
    {kNoId, ControlKind::Label, "上报间隔:", 128, 21, 38, 8},
    {1084, ControlKind::Edit, "", 168, 18, 50, 14},
    {kNoId, ControlKind::Label, "秒", 222, 21, 10, 8},
    {1082, ControlKind::Button, "添加指令", 250, 18, 50, 14},
    {1085, ControlKind::Button, "删除指令", 305, 18, 50, 14},
    {1086, ControlKind::Button, "修改指令", 360, 18, 50, 14},
    {1081, ControlKind::ListView, "", 14, 38, 396, 126},
};

}  // namespace

const DialogTemplate kCollectPage{154, "", 421, 174, kControls};
