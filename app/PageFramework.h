#pragma once

#include <memory>
#include <vector>

#include "app/ControlSet.h"
#include "app/QtControls.h"
#include "params/ParamSetNotice.h"
#include "params/ParamTransfer.h"

class CollectPageWindow;
class PageSwitch;
class PageWindow;
class QTreeWidget;
class QWidget;
class QtToolkit;

// The page tree. Qt's tree neither switches nor does anything else of its own
// on a selection change or a single expand, which is all this tree asks of its
// class; CreatePages adds its styles.
using CConfigItemTree = QTreeWidget;

// The main window's pages on Qt: every page's child window, placed right of
// the "选项" box, and the page switch (pages/PageSwitch) over the tree. It
// listens to the core's notice of a changed parameter set while it lives. UI
// thread only, except that notice, which may come from the device's worker.
class PageFramework {
public:
    PageFramework();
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

    // The page switch for the tree's selected item (PageSwitch).
    void OnTreeDoubleClick();

    // Enables or disables every page: each group's page, then its children's.
    void EnableAllPages(bool enabled);
    // Every page, in that order.
    std::vector<PageWindow*> AllPages() const;

    // The visible page; the main window has it load and store.
    PageWindow* CurrentPage() const;
    // The data collection page, whose meter check the main window's menu offers.
    CollectPageWindow* CollectPage() const { return collectPage; }

    // Whether the data collection page is the chosen page of the tree.
    bool CollectPageShown() const;

    // A completed read refreshes the data collection page while it is chosen
    // (on the UI thread: the reader's worker waits for it); a loaded file runs
    // the page switch, as after a double-click. Any thread.
    void OnParamSetChanged(ParamSetChange change);

    // The custom command page's ticked lines, for a read or write about to start.
    CustomLines TickedCustomLines() const;

private:
    std::unique_ptr<QtToolkit> toolkit;
    ControlSet treeControls;  // the tree alone, for the page switch
    std::unique_ptr<QtControls> treeForm;
    std::unique_ptr<PageSwitch> pageSwitch;
    CollectPageWindow* collectPage = nullptr;  // a child of the main window
};
