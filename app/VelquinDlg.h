#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <functional>
#include <memory>

#include "app/Branding.h"
#include "app/ControlSet.h"
#include "app/DeviceWorker.h"
#include "app/LogPane.h"
#include "app/PageFramework.h"
#include "app/ParamSetFiles.h"
#include "app/QtControls.h"
#include "app/WindowSize.h"
#include "window/LinkState.h"

class AdapterWatch;
class CDtuDevice;
class CompareCommand;
class QAction;
class QMenuBar;
class QScrollArea;
class QtToolkit;

// The main window (dialog 102 with menu 140): the command buttons, the page
// tree with the parameter pages, the log pane and the banner. It can grow
// beyond the template's size; the pages and the log pane take the room. It moves the
// link from a closed port to an open port to a connected device, starts the
// read and write workers, and shows every log line of the device.
//
// Threads: everything runs on the UI thread except OnDeviceLog,
// OnDeviceWorkDone and OnDeviceReadDone, which the device calls on its workers; they carry each
// window operation over to the UI thread and wait for it there.
class CVelquinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVelquinDlg(QWidget* parent = nullptr);
    ~CVelquinDlg() override;

    // The close box ends the program, but not while a worker runs (Escape does not).
    void reject() override;

    QWidget* Control(int id) const { return controls.Control(id); }
    QAction* MenuItem(int id) const { return menuItems.value(id, nullptr); }
    QAction* AboutItem() const { return aboutItem; }
    PageFramework& Pages() { return pages; }

    // The device's log sink and completion function; `window` is the main window.
    static void OnDeviceLog(const char* text, void* window);
    static void OnDeviceWorkDone(void* window);
    // The same after a read, which then names a value read that the write would refuse.
    static void OnDeviceReadDone(void* window);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Start-up (VelquinDlg.cpp).
    void BuildMenuBar();
    void CreateAboutItem();
    void OrderTabStops();
    void MakeResizable();
    void SetUpBanner();
    // The banner's colours from the window's palette, again whenever the theme changes.
    void ColourBanner();
    void ConnectCommands();
    // Adapters that come and go: a lost port closed, and opened again when it is back.
    void WatchAdapters();
    void ShowAboutBox();

    // Commands (VelquinCommands.cpp).
    void OnOpenPort();
    // The buttons, pages and menu of a port just opened.
    void ShowPortOpen();
    void OnClosePort();
    void OnSerialSettings();
    // The serial monitor, modal; the port stays as it was, or closes when it went away.
    void OnMonitor();
    void OnConnect();
    void OnReadParams();
    void OnWriteParams();
    void OnRestart();
    // After a restart, when "MONITOR" asks for it and the port is still there:
    // the port stays open (the device no longer in configuration mode) and the
    // monitor opens; true then. False leaves the port for the caller to close.
    bool MonitorAfterRestart();
    void OnQueryVersion();
    void OnClearLog();
    void OnLoadParamFile();
    void OnSaveParamFile();
    // The same as the two above with a parameter file chosen in a file dialog.
    void OnOpenParamSet();
    void OnSaveParamSetAs();
    // The device read on the worker and compared with the set last loaded or saved.
    void OnCompareWithFile();
    void OnCompareDone();
    // The data collection page's meter check, offered whatever the link's state.
    void OnMeterCheck();
    void UpdateMenuState();
    // Starts `routine` with the custom command page's ticked lines, taken here on the UI thread.
    void StartDeviceWorker(int (*routine)(CDtuDevice* device, const CustomLines& customLines));
    // Work on the worker thread that ends by calling the device's ReportCompletion
    // (or, with no `onDone`, that reports its end itself).
    void StartDeviceWork(std::function<void()> work, CompletionCallback onDone);
    // After an unplugged adapter the port is closed as by the close command,
    // so the user can plug it in again and reopen it.
    void CloseIfDeviceGone();

    void LoadCurrentPage();
    void StoreCurrentPage();

    QWidget* client;        // the template's area, below the menu bar
    QScrollArea* scroller;  // holds the client: scrolls on a screen too small for it
    QMenuBar* menuBar;
    ControlSet controls;
    QHash<int, QAction*> menuItems;
    std::unique_ptr<QtControls> form;  // the controls and the menu items, for the window's logic
    std::unique_ptr<LinkState> link;
    std::unique_ptr<QtToolkit> toolkit;  // dialogs over this window
    QAction* aboutItem = nullptr;        // none when string 101 is empty
    std::unique_ptr<LogPane> logPane;
    PageFramework pages;
    DeviceWorker worker;
    CDtuDevice* device;
    int closePortAfterWork = 0;
    bool connecting = false;  // the connect dialog's handshake may be using the port
    Branding branding;
    QFont bannerFont;
    WindowSize windowSize;
    ParamSetFiles paramSets;
    AdapterWatch* adapters = nullptr;      // owned by the window as its child
    CompareCommand* comparison = nullptr;  // owned by the window as its child
};
