#pragma once

#include <atomic>

// What the parameter reader, writer and file loader ask of the window's pages.
// The window installs its implementation once at start-up; with none installed
// every call does nothing, so the command line and the tests run without pages.
class PageHooks {
public:
    virtual ~PageHooks() = default;

    // The data collection page shows the commands now in the block. Called by
    // the device reader (on its worker) only while collectPageShown is set.
    virtual void LoadCollectPage() {}

    // The custom command page sends its ticked lines (on the reader's or
    // writer's worker, at the end of a successful run).
    virtual void SendCustomCommands() {}

    // The tree handler for the selected item, as after a double-click; called
    // on the UI thread after the parameter set was loaded from the file.
    virtual void OnTreeDoubleClick() {}
};

// Installs `hooks` (not owned; nullptr restores the do-nothing default).
void SetPageHooks(PageHooks* hooks);
PageHooks& Pages();

// Set while the data collection page is the chosen page of the tree.
extern std::atomic<bool> collectPageShown;
