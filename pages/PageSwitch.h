#pragma once

#include <array>
#include <string>
#include <vector>

#include "params/ParamSetNotice.h"
#include "params/ParamTransfer.h"

class CCustomAtDlg;
class CDTUCollData;
class Controls;

// A page as the page switch sees it: its child window.
class PageView {
public:
    virtual ~PageView() = default;
    // Shows or hides the page; showing loads it and hiding stores it,
    // unless the page keeps the block current by itself.
    virtual void ShowPage(bool shown) = 0;
    virtual void EnablePage(bool enabled) = 0;
};

// One item of the page tree.
struct PageEntry {
    std::string label;         // the item's text, also the key the page switch looks for
    PageView* page = nullptr;  // the page shown for the item; not owned
    std::vector<PageEntry> children;
};

// The main window's page tree and the page now visible. Every page is
// created once, all lie stacked at the same place and exactly one is
// visible. The tree lists the table under the root "配置程序选项"; a
// double-click on an item (or Enter on it) shows its page. UI thread only.
class PageSwitch {
public:
    static constexpr int groupCount = 2;

    // Fills tree `treeId` of `controls` (the main window's) from `groups`,
    // shows and loads the first group's page, and gives the tree the focus
    // with the first group chosen. Everything given must outlive the switch.
    PageSwitch(Controls& controls, int treeId, std::array<PageEntry, groupCount> groups,
               CDTUCollData& collect, CCustomAtDlg& custom);

    // The page switch for the tree's chosen item. Whatever the item, the
    // data collection page is refreshed (when chosen) or its intervals are
    // stored (otherwise); a page switch stores the page being hidden before
    // the new page loads. Also run after a parameter file was loaded.
    void OnTreeDoubleClick();

    // Enables or disables every page: each group's page, then its children's.
    void EnableAllPages(bool enabled);
    // Every page, in that order.
    std::vector<PageView*> AllPages() const;
    // The visible page; the main window has it load and store.
    PageView* CurrentPage() const { return currentPage; }

    // Whether the data collection page is the tree's chosen page.
    bool CollectPageShown() const { return collectPageShown; }

    // A completed read refreshes the data collection page while it is chosen;
    // a loaded file runs the page switch, as after a double-click.
    void OnParamSetChanged(ParamSetChange change);

    // The custom command page's ticked lines, for a read or write about to start.
    CustomLines TickedCustomLines() const;

private:
    Controls& controls;
    int treeId;
    std::array<PageEntry, groupCount> groups;
    CDTUCollData& collect;
    CCustomAtDlg& custom;
    PageView* currentPage = nullptr;
    bool collectPageShown = false;
};
