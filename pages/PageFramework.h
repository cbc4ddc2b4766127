#pragma once

#include <QString>
#include <array>
#include <vector>

#include "params/ParamSetNotice.h"
#include "params/ParamTransfer.h"

class CAtDlg;
class CDTUCollData;
class QTreeWidget;
class QWidget;

// The page tree. Qt's tree neither switches nor does anything else of its own
// on a selection change or a single expand, which is all this tree asks of its
// class; CreatePages adds its styles.
using CConfigItemTree = QTreeWidget;

// One item of the page tree.
struct PageEntry {
    QString label;           // the item's text, also the key the page switch looks for
    CAtDlg* page = nullptr;  // the page shown for the item; not owned
    std::vector<PageEntry> children;
};

// The main window's pages: the page table, the tree that lists it and the
// page now visible. Every page is created once, all lie stacked at the same
// place and exactly one is visible. UI thread only, except the notice of a
// changed parameter set, which may come from the device's worker.
class PageFramework {
public:
    static constexpr int groupCount = 2;

    PageFramework() = default;
    ~PageFramework();
    PageFramework(const PageFramework&) = delete;
    PageFramework& operator=(const PageFramework&) = delete;

    // Creates every page as a child of `mainWindow`, places the pages right of
    // `optionsGroupBox` (the "选项" box around `tree`), fills the tree, shows
    // and loads the serial page, and gives the tree the focus with the first
    // group selected. Double-clicking an item (or Enter on it) runs
    // OnTreeDoubleClick. Also subscribes to the core's notice of a changed
    // parameter set (OnParamSetChanged).
    // Call once, before the main window is first shown. The main window
    // registers its own log sink.
    void CreatePages(QWidget* mainWindow, CConfigItemTree* tree, QWidget* optionsGroupBox);

    // The page switch for the tree's selected item. Whatever the item, the
    // data collection page is refreshed (when chosen) or its intervals are
    // stored (otherwise); a page switch stores the page being hidden before
    // the new page loads. Also run after a parameter file was loaded.
    void OnTreeDoubleClick();

    // Enables or disables every page: each group's page, then its children's.
    void EnableAllPages(bool enabled);
    // Every page, in that order.
    std::vector<CAtDlg*> AllPages() const;

    // The visible page; the main window has it load and store.
    CAtDlg* CurrentPage() const { return currentPage; }

    // Whether the data collection page is the chosen page of the tree.
    bool CollectPageShown() const { return collectPageShown; }

    // A completed read refreshes the data collection page while it is chosen
    // (on the UI thread: the reader's worker waits for it); a loaded file runs
    // the page switch, as after a double-click. Any thread.
    void OnParamSetChanged(ParamSetChange change);

    // The custom command page's ticked lines, for a read or write about to start.
    CustomLines TickedCustomLines() const;

private:
    std::array<PageEntry, groupCount> groups;
    CAtDlg* currentPage = nullptr;
    CDTUCollData* collectPage = nullptr;
    CConfigItemTree* tree = nullptr;
    bool collectPageShown = false;  // UI thread
};
