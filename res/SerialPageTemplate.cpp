/*
 * Lays out the serial page (dialog 134) on the shared grid. Six rows of label, control and hint
 * cover baud rate, data bits, parity, stop bits, flow control and packet interval, and a seventh
 * row is hidden. The five lists start with empty text, so the template itself gives them no items.
 * Only the controls that code addresses carry ids.
 */
#include "res/PageLayout.h"
#include "res/SerialPageIds.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace serial_page;

constexpr int kLabelX = kMarginX;
constexpr int kLabelWidth = 70;
constexpr int kControlX = kLabelX + kLabelWidth + kGap;
constexpr int kControlWidth = 110;
// Columns: labels are 70 wide from x 10, and controls start at 10 + 70 + 6 = 86 and are 110 wide.
constexpr int kHintX = kControlX + kControlWidth + kGap;
// Hints start at 86 + 110 + 6 = 202, which leaves 428 - 10 - 202 = 216 units for each hint.
constexpr int kHintWidth = HintWidth(kHintX);

// The lists' items are put in by the page itself when it is created.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "DTU连接设置参数", 0, 0, kPageWidth, kPageHeight},

    {kNoId, ControlKind::Label, "波特率:", kLabelX, LabelY(0), kLabelWidth, kLabelHeight},
    {kBaud, ControlKind::DropList, "", kControlX, RowY(0), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "串口设置【整数300~115200】", kHintX, LabelY(0), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据位:", kLabelX, LabelY(1), kLabelWidth, kLabelHeight},
    {kDataBits, ControlKind::DropList, "", kControlX, RowY(1), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "串口设置【6~8】", kHintX, LabelY(1), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "校验位:", kLabelX, LabelY(2), kLabelWidth, kLabelHeight},
    {kParity, ControlKind::DropList, "", kControlX, RowY(2), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "串口设置【仅允许NONE、ODD、EVEN选项】", kHintX, LabelY(2), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "停止位:", kLabelX, LabelY(3), kLabelWidth, kLabelHeight},
    {kStopBits, ControlKind::DropList, "", kControlX, RowY(3), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "串口设置【1 或 2】", kHintX, LabelY(3), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "流控位:", kLabelX, LabelY(4), kLabelWidth, kLabelHeight},
    {kFlowControl, ControlKind::DropList, "", kControlX, RowY(4), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "串口设置【硬件流控 ON、OFF】", kHintX, LabelY(4), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据包间隔时间:", kLabelX, LabelY(5), kLabelWidth, kLabelHeight},
    {kPacketInterval, ControlKind::Edit, "", kControlX, RowY(5), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据包间隔时间（毫秒）【整数 20~2000ms】", kHintX, LabelY(5), kHintWidth,
     kLabelHeight},

    // A seventh row that is never shown and bound to nothing.
    {kNoId, ControlKind::Label, "DTU最大数据包:", kLabelX, LabelY(6), kLabelWidth, kLabelHeight, kHidden},
    {kMaxPacket, ControlKind::Edit, "", kControlX, RowY(6), kControlWidth, kControlHeight, kHidden},
    {kNoId, ControlKind::Label, "DTU最大数据包【整数 1~1024字节】", kHintX, LabelY(6), kHintWidth,
     kLabelHeight, kHidden},
};

}  // namespace

// The hidden seventh row ends at RowY(6) + 14 = 130 + 14 = 144, inside the 156-unit height. The
// empty caption marks a child page.
const DialogTemplate kSerialPage{134, "", kPageWidth, kPageHeight, kControls};
