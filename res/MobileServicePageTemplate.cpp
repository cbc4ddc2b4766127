/*
 * Lays out the mobile service page (dialog 135) on the shared page grid. Three visible rows cover
 * the access point, user and password, each made of a label, its control and a hint label. Four
 * hidden rows follow below them, and rows 4 and 5 put a second label and control in a right-hand
 * column instead of a hint. Only the controls code addresses have ids; every other label carries
 * kNoId.
 */
#include "res/MobileServicePageIds.h"
#include "res/PageLayout.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace mobile_service_page;

constexpr int kLabelX = kMarginX;
constexpr int kLabelWidth = 70;
// Columns follow from the grid: controls start at 10 + 70 + 6 = 86 and are 130 wide.
constexpr int kControlX = kLabelX + kLabelWidth + kGap;
constexpr int kControlWidth = 130;
// Hints start at 86 + 130 + 6 = 222, which leaves each hint 428 - 10 - 222 = 196 units.
constexpr int kHintX = kControlX + kControlWidth + kGap;
constexpr int kHintWidth = HintWidth(kHintX);

// Right-hand column of the hidden controls.
constexpr int kSecondLabelX = kHintX;
// The right-hand column reuses the hint column's x, so its label starts at 222 and its control at
// 222 + 70 + 6 = 298, 130 units wide like the left-hand controls.
constexpr int kSecondControlX = kSecondLabelX + kLabelWidth + kGap;

// The access point box's items are put in by the page itself when it is created.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "移动服务参数", 0, 0, kPageWidth, kPageHeight},

    {kNoId, ControlKind::Label, "GPRS访问接入点:", kLabelX, LabelY(0), kLabelWidth, kLabelHeight},
    {kApn, ControlKind::DropDownEdit, "", kControlX, RowY(0), kControlWidth, kControlHeight, kSorted},
    {kNoId, ControlKind::Label, "GPRS访问接入点【长度小于或等于31字节】", kHintX, LabelY(0), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "GPRS访问用户名:", kLabelX, LabelY(1), kLabelWidth, kLabelHeight},
    {kUser, ControlKind::Edit, "", kControlX, RowY(1), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "GPRS访问用户名【长度小于或等于63字节】", kHintX, LabelY(1), kHintWidth,
     kLabelHeight},

    {kNoId, ControlKind::Label, "GPRS访问密码:", kLabelX, LabelY(2), kLabelWidth, kLabelHeight},
    {kPassword, ControlKind::PasswordEdit, "", kControlX, RowY(2), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "GPRS访问密码【长度小于或等于63字节】    ", kHintX, LabelY(2), kHintWidth,
     kLabelHeight},

    // Never shown and bound to nothing.
    {kNoId, ControlKind::Label, "服务代码:", kLabelX, LabelY(3), kLabelWidth, kLabelHeight, kHidden},
    {kServiceCode, ControlKind::Edit, "", kControlX, RowY(3), kControlWidth, kControlHeight, kHidden},
    {kNoId, ControlKind::Label, "GPRS上网拨号服务码【长度小于或等于64字节】", kHintX, LabelY(3), kHintWidth,
     kLabelHeight, kHidden},
    {kNoId, ControlKind::Label, "重连时间间隔:", kLabelX, LabelY(4), kLabelWidth, kLabelHeight, kHidden},
    {kReconnectInterval, ControlKind::Edit, "", kControlX, RowY(4), kControlWidth, kControlHeight, kHidden},
    {kNoId, ControlKind::Label, "空闲设备重启间隔:", kSecondLabelX, LabelY(4), kLabelWidth, kLabelHeight,
     kHidden},
    {kIdleRestartInterval, ControlKind::Edit, "", kSecondControlX, RowY(4), kControlWidth, kControlHeight,
     kHidden},
    {kNoId, ControlKind::Label, "服务器域名/IP:", kLabelX, LabelY(5), kLabelWidth, kLabelHeight, kHidden},
    {kServer, ControlKind::Edit, "", kControlX, RowY(5), kControlWidth, kControlHeight, kHidden},
    {kNoId, ControlKind::Label, "本地通讯端口号:", kSecondLabelX, LabelY(5), kLabelWidth, kLabelHeight,
     kHidden},
    {kLocalPort, ControlKind::Edit, "", kSecondControlX, RowY(5), kControlWidth, kControlHeight, kHidden},
    {kNoId, ControlKind::Label, "网络连接方式:", kLabelX, LabelY(6), kLabelWidth, kLabelHeight, kHidden},
    {kConnectionMode, ControlKind::DropList, "", kControlX, RowY(6), kControlWidth, kControlHeight, kHidden},
};

}  // namespace

// The empty caption marks a child page, and the size is the grid's 428 x 156, so the page's group
// box fills it exactly.
const DialogTemplate kMobileServicePage{135, "", kPageWidth, kPageHeight, kControls};
