// The page switch against the fake controls: the tree it fills, the page it
// shows at the start, which item shows which page, and the collection page's
// refresh or store on every double-click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/PageSwitch.h"
#include "params/DtuParams.h"
#include "platform/FixedText.h"
#include "res/CollectPageIds.h"
#include "res/CustomCommandPageIds.h"
#include "res/MainDialogIds.h"
#include "res/Templates.h"
#include "support/FakeControls.h"
#include "support/FakeToolkit.h"
#include "support/ScriptedLine.h"
#include "support/VirtualClock.h"

namespace {

constexpr int kTree = main_dialog::kTree;

// A page that records what it was asked.
struct RecordedPage : PageView {
    // Counts every ShowPage call, hide or show, so a test can tell that choosing the same item
    // again made no call.
    void ShowPage(bool shown) override {
        this->shown = shown;
        ++shows;
    }
    void EnablePage(bool enabled) override { this->enabled = enabled; }
    bool shown = false;
    bool enabled = true;
    int shows = 0;
};

class PageSwitchTest : public testing::Test {
protected:
    // Group 0 has the serial page as its own page and three children, the first of which is also
    // the serial page. Group 1 is the command page with no children. The block is cleared first
    // for the pages built below.
    PageSwitchTest() {
        ClearParams(params);
        groups[0] = {
            "DTU 参数设置",
            &serial,
            {{"DTU连接设置参数", &serial, {}}, {"运行参数", &run, {}}, {"数据采集", &collectView, {}}}};
        groups[1] = {"命令交互", &customView, {}};
    }
    // Tree paths begin at the single root, so callers give only the part below it.
    std::vector<std::string> Path(std::vector<std::string> tail) {
        tail.insert(tail.begin(), "配置程序选项");
        return tail;
    }

    DtuParams params{};
    FakeToolkit toolkit;
    FakeControls main{kMainDialog};
    FakeControls collectControls{kCollectPage};
    FakeControls customControls{kCustomCommandPage};
    VirtualClock clock;
    CDtuDevice device{std::make_unique<ScriptedLine>(clock), clock, params};
    CDTUCollData collect{collectControls, params, toolkit, nullptr};
    CCustomAtDlg custom{customControls, params, toolkit, device};
    RecordedPage serial, run, collectView, customView;
    std::array<PageEntry, PageSwitch::groupCount> groups;
};

// Building the switch fills one expanded root with the two groups and chooses group 0. It also
// focuses the tree and shows the serial page without ever showing run.
TEST_F(PageSwitchTest, StartsOnTheFirstGroupsPageWithTheTreeFilled) {
    PageSwitch pages(main, kTree, groups, collect, custom);
    const std::vector<TreeItem>& roots = main.At(kTree).tree;
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].text, "配置程序选项");
    EXPECT_TRUE(roots[0].expanded);
    ASSERT_EQ(roots[0].children.size(), 2u);
    EXPECT_EQ(roots[0].children[0].children.size(), 3u);
    EXPECT_EQ(roots[0].children[1].text, "命令交互");
    EXPECT_EQ(main.ChosenTreeItem(kTree), Path({"DTU 参数设置"}));
    EXPECT_EQ(main.focused, kTree);
    EXPECT_EQ(pages.CurrentPage(), &serial);
    EXPECT_TRUE(serial.shown);
    EXPECT_EQ(run.shows, 0);
}

// A double-click shows the chosen item's page and hides the previous one. Choosing the same item
// again makes no show call. The root has no page, so the command page stays current.
TEST_F(PageSwitchTest, AnItemShowsItsPageAndHidesTheOneBefore) {
    PageSwitch pages(main, kTree, groups, collect, custom);
    main.ChooseTreeItem(kTree, Path({"DTU 参数设置", "运行参数"}));
    main.Click(kTree);
    EXPECT_EQ(pages.CurrentPage(), &run);
    EXPECT_FALSE(serial.shown);
    EXPECT_TRUE(run.shown);
    // The same item again switches nothing.
    main.Click(kTree);
    EXPECT_EQ(run.shows, 1);
    // A group shows its own page; the root shows none.
    main.ChooseTreeItem(kTree, Path({"命令交互"}));
    main.Click(kTree);
    EXPECT_EQ(pages.CurrentPage(), &customView);
    main.ChooseTreeItem(kTree, Path({}));
    main.Click(kTree);
    EXPECT_EQ(pages.CurrentPage(), &customView);
}

// Whatever the item, the collection page is refreshed when chosen and its
// intervals stored otherwise.
TEST_F(PageSwitchTest, TheCollectionPageIsRefreshedOrStoredOnEveryDoubleClick) {
    // Choosing the collection item loads its intervals from the block, "9" here. Leaving it for
    // the root stores the typed report interval "40". The current page stays the collection view,
    // because the root shows none.
    PageSwitch pages(main, kTree, groups, collect, custom);
    CopyText(params.collectInterval, "9");
    main.ChooseTreeItem(kTree, Path({"DTU 参数设置", "数据采集"}));
    main.Click(kTree);
    EXPECT_TRUE(pages.CollectPageShown());
    EXPECT_EQ(collectControls.Text(collect_page::kCollectInterval), "9");
    collectControls.SetText(collect_page::kReportInterval, "40");
    main.ChooseTreeItem(kTree, Path({}));
    main.Click(kTree);
    EXPECT_FALSE(pages.CollectPageShown());
    EXPECT_EQ(FieldText(params.reportInterval), "40");
    EXPECT_EQ(pages.CurrentPage(), &collectView);
}

// A completed read refreshes the collection page only while it is chosen; a
// loaded file runs the page switch for the chosen item.
TEST_F(PageSwitchTest, TheParamSetNoticeRefreshesTheShownCollectionPageOrSwitches) {
    // While the collection item is not chosen, a read leaves its edits alone. A loaded file runs
    // the switch for the chosen item, which shows and fills the collection page. After that, a
    // read refreshes it with the new "8".
    PageSwitch pages(main, kTree, groups, collect, custom);
    CopyText(params.collectInterval, "7");
    pages.OnParamSetChanged(ParamSetChange::kRead);
    EXPECT_NE(collectControls.Text(collect_page::kCollectInterval), "7");

    main.ChooseTreeItem(kTree, Path({"DTU 参数设置", "数据采集"}));
    pages.OnParamSetChanged(ParamSetChange::kLoaded);
    EXPECT_EQ(pages.CurrentPage(), &collectView);
    EXPECT_TRUE(pages.CollectPageShown());
    EXPECT_EQ(collectControls.Text(collect_page::kCollectInterval), "7");

    CopyText(params.collectInterval, "8");
    pages.OnParamSetChanged(ParamSetChange::kRead);
    EXPECT_EQ(collectControls.Text(collect_page::kCollectInterval), "8");
}

TEST_F(PageSwitchTest, EnableReachesEveryPage) {
    // AllPages lists each group's page followed by its children's pages, so the serial page
    // appears twice. Disabling reaches all four pages.
    PageSwitch pages(main, kTree, groups, collect, custom);
    pages.EnableAllPages(false);
    EXPECT_EQ(pages.AllPages(), (std::vector<PageView*>{&serial, &serial, &run, &collectView, &customView}));
    for (const RecordedPage* page : {&serial, &run, &collectView, &customView}) EXPECT_FALSE(page->enabled);
}

}  // namespace
