#pragma once

#include <memory>
#include <vector>

#include "app/ControlSet.h"
#include "app/QtControls.h"
#include "params/PageHooks.h"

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
// the "选项" box, and the page switch (pages/PageSwitch) over the tree. It is
// the core's page hooks while it lives. UI thread only, except the PageHooks
// calls, which may come from the device's worker.
class PageFramework : public PageHooks {
public:
    PageFramework();
    ~PageFramework() override;
    PageFramework(const PageFramework&) = delete;
    PageFramework& operator=(const PageFramework&) = delete;

    // Creates every page as a child of `mainWindow`, places the pages right of
    // `optionsGroupBox` (the "选项" box around `tree`), fills the tree, shows
    // and loads the serial page, and gives the tree the focus with the first
    // group selected. Double-clicking an item (or Enter on it) runs
    // OnTreeDoubleClick. Also installs this object as the core's page hooks.
    // Call once, before the main window is first shown. The main window
    // registers its own log sink.
    void CreatePages(QWidget* mainWindow, CConfigItemTree* tree, QWidget* optionsGroupBox);

    // The page switch for the tree's selected item (PageSwitch).
    void OnTreeDoubleClick() override;

    // Enables or disables every page: each group's page, then its children's.
    void EnableAllPages(bool enabled);
    // Every page, in that order.
    std::vector<PageWindow*> AllPages() const;

    // The visible page; the main window has it load and store.
    PageWindow* CurrentPage() const;
    // The data collection page, whose meter check the main window's menu offers.
    CollectPageWindow* CollectPage() const { return collectPage; }

    // PageHooks, on the device's worker: run on the UI thread as needed.
    void LoadCollectPage() override;
    void SendCustomCommands() override;

private:
    std::unique_ptr<QtToolkit> toolkit;
    ControlSet treeControls;  // the tree alone, for the page switch
    std::unique_ptr<QtControls> treeForm;
    std::unique_ptr<PageSwitch> pageSwitch;
    CollectPageWindow* collectPage = nullptr;  // a child of the main window
};
