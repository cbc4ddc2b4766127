/*
 * Lays out the run parameters page (dialog 136) on the shared grid with one extra column: each row
 * is a label, its control, an optional HEX check box and a hint label. The DTU id and heartbeat
 * content rows carry the HEX box. The debug and protocol lists take their items from the template
 * text, split at '\n'. Row 6, the phone number, gives its label and hint ids of their own, unlike
 * the other rows' labels. The auto-dial row and the protocol radio group below it are hidden.
 */
#include "res/PageLayout.h"
#include "res/RunParamsPageIds.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace run_params_page;

constexpr int kLabelX = kMarginX;
constexpr int kLabelWidth = 64;
constexpr int kControlX = kLabelX + kLabelWidth + kGap;
constexpr int kControlWidth = 96;
// Columns: controls start at 10 + 64 + 6 = 80, the HEX box at 80 + 96 + 6 = 182, and hints at 182
// + 32 + 6 = 220, leaving each hint 428 - 10 - 220 = 198 units. Rows without a HEX box leave that
// column empty, so all hints line up.
constexpr int kHexX = kControlX + kControlWidth + kGap;
constexpr int kHexWidth = 32;
constexpr int kHintX = kHexX + kHexWidth + kGap;
constexpr int kHintWidth = HintWidth(kHintX);

// The hidden protocol choice, below the visible rows.
constexpr int kHiddenGroupY = RowY(7);

// The debug list is sorted, which keeps OFF before ON. The hidden protocol group sits on row 7, at
// y = 16 + 7 * 19 = 149. Its box starts 10 units above that at x 182 and is 198 + 32 = 230 units
// wide, covering the HEX and hint columns; its radios and list are placed at fixed offsets from x
// 182.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "运行参数", 0, 0, kPageWidth, kPageHeight},

    {kNoId, ControlKind::Label, "DTU身份识别码:", kLabelX, LabelY(0), kLabelWidth, kLabelHeight},
    {kDtuId, ControlKind::Edit, "", kControlX, RowY(0), kControlWidth, kControlHeight},
    {kDtuIdHex, ControlKind::CheckBox, "HEX", kHexX, RowY(0), kHexWidth, kControlHeight},
    {kNoId, ControlKind::Label, "DTU的身份识别码【长度小于或等于63字节】", kHintX, LabelY(0), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "调试信息:", kLabelX, LabelY(1), kLabelWidth, kLabelHeight},
    {kDebug, ControlKind::DropList, "OFF\nON", kControlX, RowY(1), kControlWidth, kControlHeight, kSorted},
    {kNoId, ControlKind::Label, "是否输出调试信息【仅接受ON或OFF】", kHintX, LabelY(1), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "心跳包发送间隔:", kLabelX, LabelY(2), kLabelWidth, kLabelHeight},
    {kHeartbeatInterval, ControlKind::Edit, "", kControlX, RowY(2), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "心跳包发送间隔(秒)【整数0~65535，0表示不发】", kHintX, LabelY(2), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "自定义心跳包:", kLabelX, LabelY(3), kLabelWidth, kLabelHeight},
    {kHeartbeatContent, ControlKind::Edit, "", kControlX, RowY(3), kControlWidth, kControlHeight},
    {kHeartbeatHex, ControlKind::CheckBox, "HEX", kHexX, RowY(3), kHexWidth, kControlHeight},
    {kNoId, ControlKind::Label, "自定义心跳包内容【长度小于或等于63字节】", kHintX, LabelY(3), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "重连接时间间隔:", kLabelX, LabelY(4), kLabelWidth, kLabelHeight},
    {kReconnectInterval, ControlKind::Edit, "", kControlX, RowY(4), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "重连接时间间隔(秒)【整数 1~65535】", kHintX, LabelY(4), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "协议类型:", kLabelX, LabelY(5), kLabelWidth, kLabelHeight},
    {kProtocol, ControlKind::DropList, "NONE\nHD\nSR\nRM\nYN\nMD\nRQ", kControlX, RowY(5), kControlWidth,
     kControlHeight},
    {kNoId, ControlKind::Label, "协议类型【仅接受NO、HD、SR、RM、YN、MD、RQ】", kHintX, LabelY(5), kHintWidth,
     kLabelHeight},

    // Shown only while the protocol type is "SR".
    {kPhoneLabel, ControlKind::Label, "DTU电话号码:", kLabelX, LabelY(6), kLabelWidth, kLabelHeight},
    {kPhone, ControlKind::Edit, "", kControlX, RowY(6), kControlWidth, kControlHeight},
    {kPhoneHint, ControlKind::Label, "DTU的手机卡号【只接受数字，长度不超出20字节】", kHintX, LabelY(6),
     kHintWidth, kLabelHeight},

    // Never shown and bound to nothing.
    {kNoId, ControlKind::Label, "自动拨号链接:", kLabelX, LabelY(7), kLabelWidth, kLabelHeight, kHidden},
    {kAutoDial, ControlKind::DropList, "离线模式\n永久在线\n唤醒在线", kControlX, RowY(7), kControlWidth,
     kControlHeight, kHidden},
    {kNoId, ControlKind::GroupBox, "协议", kHexX, kHiddenGroupY - 10, kHintWidth + kHexWidth, 26, kHidden},
    {kNoProtocol, ControlKind::RadioButton, "无协议", kHexX + kGap, kHiddenGroupY, 40, kControlHeight,
     kHidden},
    {kOtherProtocol, ControlKind::RadioButton, "其他协议", kHexX + 50, kHiddenGroupY, 48, kControlHeight,
     kHidden},
    {kOtherProtocolList, ControlKind::DropList, "桑荣协议\n宏电协议", kHexX + 104, kHiddenGroupY, 80,
     kControlHeight, kHidden},
};

}  // namespace

// The empty caption marks a child page, sized to the grid's full 428 x 156.
const DialogTemplate kRunParamsPage{136, "", kPageWidth, kPageHeight, kControls};
