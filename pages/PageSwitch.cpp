/*
 * Owns the page tree and tracks which page is visible. The constructor fills the tree under one
 * root item, shows the first group's page and routes the tree's command to OnTreeDoubleClick. That
 * method looks the chosen label up in the right level of the page table, swaps visibility, and
 * also refreshes or stores the data collection page on every run. OnParamSetChanged reuses this
 * switch after a file is loaded.
 */
#include "pages/PageSwitch.h"

#include <algorithm>
#include <span>

#include "collect/CollDataDlg.h"
#include "pages/CustomAtDlg.h"
#include "ui/Controls.h"

namespace {

const char* const kRootLabel = "配置程序选项";
const char* const kCollectLabel = "数据采集";

const PageEntry* FindEntry(std::span<const PageEntry> table, const std::string& label) {
    const auto entry =
        std::find_if(table.begin(), table.end(), [&](const PageEntry& e) { return e.label == label; });
    return entry == table.end() ? nullptr : &*entry;
}

// Recursive: each entry's children become subitems, so the tree mirrors the table's nesting.
std::vector<TreeItem> TreeOf(std::span<const PageEntry> table) {
    std::vector<TreeItem> items;
    for (const PageEntry& entry : table) items.push_back({entry.label, TreeOf(entry.children)});
    return items;
}

}  // namespace

PageSwitch::PageSwitch(Controls& controls, int treeId, std::array<PageEntry, groupCount> groups,
                       CDTUCollData& collect, CCustomAtDlg& custom)
    : controls(controls), treeId(treeId), groups(std::move(groups)), collect(collect), custom(custom) {
    controls.SetTree(treeId, {{kRootLabel, TreeOf(this->groups), true}});
    // The first group must have a page. It is shown at once and becomes currentPage, which
    // OnTreeDoubleClick dereferences on every switch.
    currentPage = this->groups[0].page;
    currentPage->ShowPage(true);
    controls.Focus(treeId);
    controls.ChooseTreeItem(treeId, {kRootLabel, this->groups[0].label});
    controls.OnCommand(treeId, [this] { OnTreeDoubleClick(); });
}

void PageSwitch::OnTreeDoubleClick() {
    const std::vector<std::string> path = controls.ChosenTreeItem(treeId);
    const std::string text = path.empty() ? std::string() : path.back();

    // A child's label is looked up among its group's children; a group's
    // parent is the root, which is no group, so groups are looked up among groups.
    std::span<const PageEntry> table(groups);
    if (path.size() >= 2) {
        if (const PageEntry* group = FindEntry(groups, path[path.size() - 2])) table = group->children;
    }

    // The data collection page keeps the block current by itself; this runs
    // on every double-click, whether or not a page switch follows.
    if (text == kCollectLabel) {
        collectPageShown = true;
        collect.LoadCollectPage();
    } else {
        collect.StoreIntervals();
        collectPageShown = false;
    }

    const PageEntry* entry = FindEntry(table, text);
    // An unknown label, or the page already visible, leaves everything as is. For example,
    // choosing the root gives a one-element path, so its label is looked up among the groups and
    // not found.
    if (!entry || entry->page == currentPage) return;
    // The old page is hidden before the new one is shown, so the old page stores into the block
    // before the new one loads from it.
    currentPage->ShowPage(false);
    entry->page->ShowPage(true);
    currentPage = entry->page;
}

void PageSwitch::EnableAllPages(bool enabled) {
    for (PageView* page : AllPages()) page->EnablePage(enabled);
}

std::vector<PageView*> PageSwitch::AllPages() const {
    std::vector<PageView*> pages;
    for (const PageEntry& group : groups) {
        if (group.page) pages.push_back(group.page);
        for (const PageEntry& child : group.children) pages.push_back(child.page);
    }
    return pages;
}

void PageSwitch::OnParamSetChanged(ParamSetChange change) {
    if (change == ParamSetChange::kLoaded)
        OnTreeDoubleClick();
    else if (collectPageShown)
        collect.LoadCollectPage();
}

CustomLines PageSwitch::TickedCustomLines() const {
    return custom.TickedLines();
}
