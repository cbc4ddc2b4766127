#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "params/PageHooks.h"

class CCustomAtDlg;
class CDTUCollData;
class PageWindow;
class QTreeWidget;
class QWidget;
class QtToolkit;

// The page tree. Qt's tree neither switches nor does anything else of its own
// on a selection change or a single expand, which is all this tree asks of its
// class; CreatePages adds its styles.
using CConfigItemTree = QTreeWidget;

// One item of the page tree.
struct PageEntry {
    QString label;               // the item's text, also the key the page switch looks for
    PageWindow* page = nullptr;  // the page shown for the item; not owned
    std::vector<PageEntry> children;
};

// The main window's pages: the page table, the tree that lists it and the
// page now visible. Every page is created once, all lie stacked at the same
// place and exactly one is visible. UI thread only, except the PageHooks
// calls, which may come from the device's worker.
class PageFramework : public PageHooks {
public:
    static constexpr int groupCount = 2;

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

    // The page switch for the tree's selected item. Whatever the item, the
    // data collection page is refreshed (when chosen) or its intervals are
    // stored (otherwise); a page switch stores the page being hidden before
    // the new page loads. Also run after a parameter file was loaded.
    void OnTreeDoubleClick() override;

    // Enables or disables every page: each group's page, then its children's.
    void EnableAllPages(bool enabled);
    // Every page, in that order.
    std::vector<PageWindow*> AllPages() const;

    // The visible page; the main window has it load and store.
    PageWindow* CurrentPage() const { return currentPage; }

    // PageHooks, on the device's worker: run on the UI thread as needed.
    void LoadCollectPage() override;
    void SendCustomCommands() override;

private:
    std::array<PageEntry, groupCount> groups;
    PageWindow* currentPage = nullptr;
    CDTUCollData* collectPage = nullptr;
    CCustomAtDlg* customPage = nullptr;
    std::unique_ptr<QtToolkit> toolkit;
    CConfigItemTree* tree = nullptr;
};
