/*
 * Lays out the custom command page, dialog 138, on the shared page grid. It holds five rows of a
 * check box, a command edit and a fixed hint, then a send button and a note. The button and the
 * note span the check and edit columns. Every x position derives from the margin, the gap and the
 * widths before it, so widening a column shifts everything to its right.
 */
#include "res/CustomCommandPageIds.h"
#include "res/PageLayout.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace custom_command_page;

constexpr int kCheckX = kMarginX;
constexpr int kCheckWidth = 60;
// The columns chain left to right, each starting one gap after the previous one ends.
constexpr int kEditX = kCheckX + kCheckWidth + kGap;
constexpr int kEditWidth = 220;
constexpr int kHintX = kEditX + kEditWidth + kGap;
// The hint column takes whatever width HintWidth gives for its x.
constexpr int kHintWidth = HintWidth(kHintX);
// Two units below where a sixth row would start, just under the five command rows RowY(0) to
// RowY(4).
constexpr int kButtonY = RowY(5) + 2;
constexpr int kButtonHeight = 16;
// The note starts one gap below the button's bottom edge.
constexpr int kTickedHintY = kButtonY + kButtonHeight + kGap;

// One hint text shared by all five rows.
constexpr char kHint[] = "DTU配置命令";

// A row's edit box is named after its check box by the page.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::GroupBox, "命令交互", 0, 0, kPageWidth, kPageHeight},

    {kTick1, ControlKind::CheckBox, "交互命令1:", kCheckX, RowY(0), kCheckWidth, kControlHeight},
    {kLine1, ControlKind::Edit, "", kEditX, RowY(0), kEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, kHint, kHintX, LabelY(0), kHintWidth, kLabelHeight},

    {kTick2, ControlKind::CheckBox, "交互命令2:", kCheckX, RowY(1), kCheckWidth, kControlHeight},
    {kLine2, ControlKind::Edit, "", kEditX, RowY(1), kEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, kHint, kHintX, LabelY(1), kHintWidth, kLabelHeight},

    {kTick3, ControlKind::CheckBox, "交互命令3:", kCheckX, RowY(2), kCheckWidth, kControlHeight},
    {kLine3, ControlKind::Edit, "", kEditX, RowY(2), kEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, kHint, kHintX, LabelY(2), kHintWidth, kLabelHeight},

    {kTick4, ControlKind::CheckBox, "交互命令4:", kCheckX, RowY(3), kCheckWidth, kControlHeight},
    {kLine4, ControlKind::Edit, "", kEditX, RowY(3), kEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, kHint, kHintX, LabelY(3), kHintWidth, kLabelHeight},

    {kTick5, ControlKind::CheckBox, "交互命令5:", kCheckX, RowY(4), kCheckWidth, kControlHeight},
    {kLine5, ControlKind::Edit, "", kEditX, RowY(4), kEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, kHint, kHintX, LabelY(4), kHintWidth, kLabelHeight},

    {kSend, ControlKind::Button, "发送", kCheckX, kButtonY, kEditX + kEditWidth - kCheckX, kButtonHeight},
    {kTickedHint, ControlKind::Label, "勾选的命令在每次读取或写入设备参数后也会自动发送", kCheckX,
     kTickedHintY, kEditX + kEditWidth - kCheckX, kLabelHeight},
};

}  // namespace

const DialogTemplate kCustomCommandPage{138, "", kPageWidth, kPageHeight, kControls};
