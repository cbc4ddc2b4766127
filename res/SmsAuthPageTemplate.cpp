/*
 * Lays out the SMS authorisation page (dialog 137) on the shared grid: five phone number rows that
 * share one hint text, then a password row whose control masks its characters. Each row is a
 * label, its control and a hint label, with the label placed directly before its control.
 */
#include "res/PageLayout.h"
#include "res/SmsAuthPageIds.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace sms_auth_page;

constexpr int kLabelX = kMarginX;
constexpr int kLabelWidth = 64;
// Controls start at 10 + 64 + 6 = 80 and are 110 wide.
constexpr int kControlX = kLabelX + kLabelWidth + kGap;
constexpr int kControlWidth = 110;
constexpr int kHintX = kControlX + kControlWidth + kGap;
// Hints start at 80 + 110 + 6 = 196, which leaves 428 - 10 - 196 = 222 units for each hint.
constexpr int kHintWidth = HintWidth(kHintX);

// All five number rows use this one hint, so changing it changes every one of them.
constexpr char kNumberHint[] = "填写和DTU交互的手机号码【长度小于或等于21字节】";

// The six rows end at RowY(5) + 14 = 111 + 14 = 125, well inside the 156-unit page.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "短信服务授权", 0, 0, kPageWidth, kPageHeight},

    {kNoId, ControlKind::Label, "服务授权号码1:", kLabelX, LabelY(0), kLabelWidth, kLabelHeight},
    {kNumber1, ControlKind::Edit, "", kControlX, RowY(0), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, kNumberHint, kHintX, LabelY(0), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "服务授权号码2:", kLabelX, LabelY(1), kLabelWidth, kLabelHeight},
    {kNumber2, ControlKind::Edit, "", kControlX, RowY(1), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, kNumberHint, kHintX, LabelY(1), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "服务授权号码3:", kLabelX, LabelY(2), kLabelWidth, kLabelHeight},
    {kNumber3, ControlKind::Edit, "", kControlX, RowY(2), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, kNumberHint, kHintX, LabelY(2), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "服务授权号码4:", kLabelX, LabelY(3), kLabelWidth, kLabelHeight},
    {kNumber4, ControlKind::Edit, "", kControlX, RowY(3), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, kNumberHint, kHintX, LabelY(3), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "服务授权号码5:", kLabelX, LabelY(4), kLabelWidth, kLabelHeight},
    {kNumber5, ControlKind::Edit, "", kControlX, RowY(4), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, kNumberHint, kHintX, LabelY(4), kHintWidth, kLabelHeight},

    {kNoId, ControlKind::Label, "授权服务密码:", kLabelX, LabelY(5), kLabelWidth, kLabelHeight},
    {kPassword, ControlKind::PasswordEdit, "", kControlX, RowY(5), kControlWidth, kControlHeight},
    {kNoId, ControlKind::Label, "短信内容前附加6位密码【密码为ASCII,和内容用@隔开】", kHintX, LabelY(5),
     kHintWidth, kLabelHeight},
};

}  // namespace

// The empty caption marks a child page.
const DialogTemplate kSmsAuthPage{137, "", kPageWidth, kPageHeight, kControls};
