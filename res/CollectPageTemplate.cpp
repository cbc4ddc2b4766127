#include "res/CollectPageIds.h"
#include "res/PageLayout.h"
#include "res/Templates.h"

using namespace page_layout;

namespace {

using namespace collect_page;

constexpr int kIntervalLabelWidth = 38;
constexpr int kIntervalEditWidth = 50;
constexpr int kUnitWidth = 10;
constexpr int kButtonWidth = 50;
constexpr int kButtonGap = 5;

// The interval row: label, edit and unit, twice.
constexpr int kCollectLabelX = kMarginX;
constexpr int kCollectEditX = kCollectLabelX + kIntervalLabelWidth + 2;
constexpr int kCollectUnitX = kCollectEditX + kIntervalEditWidth + 4;
constexpr int kReportLabelX = kCollectUnitX + kUnitWidth + 8;
constexpr int kReportEditX = kReportLabelX + kIntervalLabelWidth + 2;
constexpr int kReportUnitX = kReportEditX + kIntervalEditWidth + 4;

// The command list fills the rest of the frame but a row at its foot for the
// meter check; the three command buttons and the check end at its right edge.
constexpr int kListX = kMarginX;
constexpr int kListY = RowY(1);
constexpr int kListWidth = kPageWidth - 2 * kMarginX;
constexpr int kCheckY = kPageHeight - kGap - kControlHeight;
constexpr int kListHeight = kCheckY - kListY - kGap;
constexpr int kModifyX = kListX + kListWidth - kButtonWidth;
constexpr int kDeleteX = kModifyX - kButtonGap - kButtonWidth;
constexpr int kAddX = kDeleteX - kButtonGap - kButtonWidth;

// The page fills the same area as every other page, its frame at the page's
// top left; the list's seven columns (580 px) fit the frame's width.
constexpr ControlTemplate kControls[] = {
    {kFrame, ControlKind::GroupBox, "数据采集", 0, 0, kPageWidth, kPageHeight},
    {kNoId, ControlKind::Label, "采集间隔:", kCollectLabelX, LabelY(0), kIntervalLabelWidth, kLabelHeight},
    {kCollectInterval, ControlKind::Edit, "", kCollectEditX, RowY(0), kIntervalEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, "秒", kCollectUnitX, LabelY(0), kUnitWidth, kLabelHeight},
    {kNoId, ControlKind::Label, "上报间隔:", kReportLabelX, LabelY(0), kIntervalLabelWidth, kLabelHeight},
    {kReportInterval, ControlKind::Edit, "", kReportEditX, RowY(0), kIntervalEditWidth, kControlHeight},
    {kNoId, ControlKind::Label, "秒", kReportUnitX, LabelY(0), kUnitWidth, kLabelHeight},
    {kAdd, ControlKind::Button, "添加指令", kAddX, RowY(0), kButtonWidth, kControlHeight},
    {kDelete, ControlKind::Button, "删除指令", kDeleteX, RowY(0), kButtonWidth, kControlHeight},
    {kModify, ControlKind::Button, "修改指令", kModifyX, RowY(0), kButtonWidth, kControlHeight},
    {kList, ControlKind::ListView, "", kListX, kListY, kListWidth, kListHeight},
    {kCheck, ControlKind::Button, "检测指令", kModifyX, kCheckY, kButtonWidth, kControlHeight},
};

static_assert(kReportUnitX + kUnitWidth < kAddX, "the interval row ends left of the buttons");

}  // namespace

const DialogTemplate kCollectPage{154, "", kPageWidth, kPageHeight, kControls};
