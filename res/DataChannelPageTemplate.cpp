/*
 * Lays out the data channel page, dialog 132: a protocol drop list, column headings, then five
 * rows of address and port edits, each with a range hint. A group of server-mode controls below
 * them is created hidden. The channel rows hang from the headings through ChannelY rather than
 * from the page's RowY grid. They keep the grid's pitch but start lower, after the heading line.
 * Moving the heading row moves every channel row and the hidden group with it.
 */
#include "res/DataChannelPageIds.h"
#include "res/PageLayout.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace data_channel_page;

constexpr int kLabelX = kMarginX;
constexpr int kLabelWidth = 44;
// The columns chain: the address one gap after the label, the port 4 units after the address, the
// hint one gap after the port.
constexpr int kAddressX = kLabelX + kLabelWidth + kGap;
constexpr int kAddressWidth = 124;
constexpr int kPortX = kAddressX + kAddressWidth + 4;
constexpr int kPortWidth = 36;
constexpr int kHintX = kPortX + kPortWidth + kGap;
// The hint takes whatever width HintWidth leaves from its x.
constexpr int kHintWidth = HintWidth(kHintX);

// The column headings sit between the transport row and the channel rows.
constexpr int kHeadingY = RowY(1);
// A channel row's top is the heading's label height plus 2 units below the heading, then one row
// pitch per channel: channel 0 sits at kHeadingY + kLabelHeight + 2, and channel 4 sits four
// pitches lower.
constexpr int ChannelY(int channel) {
    return kHeadingY + kLabelHeight + 2 + channel * kRowPitch;
}
// A channel's label is offset from its row's top by kLabelOffsetY, so it follows its edits
// wherever ChannelY puts them.
constexpr int ChannelLabelY(int channel) {
    return ChannelY(channel) + kLabelOffsetY;
}

// The hidden server-mode choice, below the channel rows.
constexpr int kHiddenY = ChannelY(5);

// The protocol list carries kSorted, so its entries show sorted. The hidden group box starts 10
// units above kHiddenY, which is where a sixth channel row would go, so its frame encloses the
// hidden drop list and check boxes, and its headings sit on its top line.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "数据通道设置", 0, 0, kPageWidth, kPageHeight},

    {kNoId, ControlKind::Label, "通讯方式:", kLabelX, LabelY(0), kLabelWidth, kLabelHeight},
    {kProtocol, ControlKind::DropList, "TCP\nUDP", kAddressX, RowY(0), kAddressWidth, kControlHeight,
     kSorted},
    {kNoId, ControlKind::Label, "通讯方式【仅接受TCP或UDP】", kHintX, LabelY(0), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "域名/IP地址", kAddressX, kHeadingY, kAddressWidth, kLabelHeight},
    {kNoId, ControlKind::Label, "端口", kPortX, kHeadingY, kPortWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据通道1:", kLabelX, ChannelLabelY(0), kLabelWidth, kLabelHeight},
    {kChannel1Address, ControlKind::Edit, "", kAddressX, ChannelY(0), kAddressWidth, kControlHeight},
    {kChannel1Port, ControlKind::Edit, "", kPortX, ChannelY(0), kPortWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据通道1目标地址、端口【整数1~65535】", kHintX, ChannelLabelY(0),
     kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据通道2:", kLabelX, ChannelLabelY(1), kLabelWidth, kLabelHeight},
    {kChannel2Address, ControlKind::Edit, "", kAddressX, ChannelY(1), kAddressWidth, kControlHeight},
    {kChannel2Port, ControlKind::Edit, "", kPortX, ChannelY(1), kPortWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据通道2目标地址、端口【整数1~65535】", kHintX, ChannelLabelY(1),
     kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据通道3:", kLabelX, ChannelLabelY(2), kLabelWidth, kLabelHeight},
    {kChannel3Address, ControlKind::Edit, "", kAddressX, ChannelY(2), kAddressWidth, kControlHeight},
    {kChannel3Port, ControlKind::Edit, "", kPortX, ChannelY(2), kPortWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据通道3目标地址、端口【整数1~65535】", kHintX, ChannelLabelY(2),
     kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据通道4:", kLabelX, ChannelLabelY(3), kLabelWidth, kLabelHeight},
    {kChannel4Address, ControlKind::Edit, "", kAddressX, ChannelY(3), kAddressWidth, kControlHeight},
    {kChannel4Port, ControlKind::Edit, "", kPortX, ChannelY(3), kPortWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据通道4目标地址、端口【整数1~65535】", kHintX, ChannelLabelY(3),
     kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "数据通道5:", kLabelX, ChannelLabelY(4), kLabelWidth, kLabelHeight},
    {kChannel5Address, ControlKind::Edit, "", kAddressX, ChannelY(4), kAddressWidth, kControlHeight},
    {kChannel5Port, ControlKind::Edit, "", kPortX, ChannelY(4), kPortWidth, kControlHeight},
    {kNoId, ControlKind::Label, "数据通道5目标地址、端口【整数1~65535】", kHintX, ChannelLabelY(4),
     kHintWidth, kLabelHeight},

    // Never shown and bound to nothing.
    {kNoId, ControlKind::GroupBox, "模式", kLabelX, kHiddenY - 10, kLabelWidth + kAddressWidth + kGap, 26,
     kHidden},
    {kServerMode, ControlKind::DropList, "备用服务器\n集群服务器", kAddressX, kHiddenY, kAddressWidth,
     kControlHeight, kHidden},
    {kCentreHeading, ControlKind::Label, "中心", kHintX, kHiddenY - 10, 20, kLabelHeight, kHidden},
    {kNoId, ControlKind::Label, "地址", kHintX + 24, kHiddenY - 10, 20, kLabelHeight, kHidden},
    {kCentre1, ControlKind::CheckBox, "中心1:", kHintX, kHiddenY, 36, kControlHeight, kHidden},
    {kCentre2, ControlKind::CheckBox, "中心2:", kHintX + 40, kHiddenY, 36, kControlHeight, kHidden},
    {kCentre3, ControlKind::CheckBox, "中心3:", kHintX + 80, kHiddenY, 36, kControlHeight, kHidden},
    {kCentre4, ControlKind::CheckBox, "中心4:", kHintX + 120, kHiddenY, 36, kControlHeight, kHidden},
};

}  // namespace

// The same kPageWidth by kPageHeight as the other pages here, so this page fills the shared page
// area.
const DialogTemplate kDataChannelPage{132, "", kPageWidth, kPageHeight, kControls};
