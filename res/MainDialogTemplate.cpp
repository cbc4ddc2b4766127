#include "res/Templates.h"

namespace {

constexpr ControlTemplate kControls[] = {
    {1058, ControlKind::ImageButton, "打开\r\n串口", 2, 0, 41, 36, kStyleNone, ":/images/145-open-port.svg"},
    {1059, ControlKind::ImageButton, "关闭\r\n串口", 50, 0, 41, 36, kStyleNone,
     ":/images/146-close-port.svg"},
    {1060, ControlKind::ImageButton, "配置\r\n串口", 98, 0, 41, 36, kStyleNone,
     ":/images/149-port-settings.svg"},
    {kNoId, ControlKind::VLine, "", 146, 1, 1, 37},
    {1021, ControlKind::ImageButton, "连接\r\n设备", 154, 0, 41, 36, kStyleNone, ":/images/148-connect.svg"},
    {1015, ControlKind::ImageButton, "读取设\r\n备参数", 202, 0, 41, 36, kStyleNone, ":/images/144-read.svg"},
    {1016, ControlKind::ImageButton, "写入设\r\n备参数", 250, 0, 41, 36, kStyleNone,
     ":/images/150-write.svg"},
    {kNoId, ControlKind::VLine, "", 299, 1, 1, 37},
    {1019, ControlKind::ImageButton, "重启\r\n设备", 307, 0, 41, 36, kStyleNone, ":/images/151-restart.svg"},
    {1020, ControlKind::ImageButton, "获取软\r\n件版本", 356, 0, 41, 36, kStyleNone,
     ":/images/147-version.svg"},
    {kNoId, ControlKind::VLine, "", 402, 2, 1, 37},
    {kNoId, ControlKind::HLine, "", 2, 38, 400, 1},
    {1075, ControlKind::ClickLabel, "", 415, 3, 161, 41},
    {1003, ControlKind::GroupBox, "参数组列表", 3, 42, 584, 173},
    {1008, ControlKind::GroupBox, "选项", 7, 55, 140, 156},
    {1007, ControlKind::Tree, "", 14, 65, 126, 142},
    // The classic frame (93 high) ended above the log and "清空", which
    // reached 6 units below it; it now holds them, 3 units above the window's edge.
    {1002, ControlKind::GroupBox, "日志窗口", 3, 218, 583, 101},
    {1001, ControlKind::LogEdit, "", 11, 229, 548, 88},
    {1009, ControlKind::Button, "清空", 563, 230, 21, 86},
};

}  // namespace

const DialogTemplate kMainDialog{102, "Quorvel", 597, 322, kControls};
