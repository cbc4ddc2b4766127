#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Controls.h"

struct DialogTemplate;

// A modal dialog built from a template: its controls, and the loop that
// runs it. UI thread only.
class Dialog {
public:
    virtual ~Dialog() = default;

    // The dialog's controls, for as long as the dialog lives.
    virtual Controls& Form() = 0;
    // Shows the dialog and returns when it ends: true when it was accepted.
    virtual bool Run() = 0;
    // Ends the running dialog (accepted or cancelled).
    virtual void End(bool accepted) = 0;
    // Asked before Escape, "取消" or the close box end the dialog as
    // cancelled: returning false keeps it open. Without a handler it closes.
    virtual void OnCancel(std::function<bool()> mayClose) = 0;
};

// What a file dialog asks for.
struct FileChoice {
    bool save = false;   // a file to write (else one to read)
    std::string title;   // the dialog's caption
    std::string start;   // the path it starts at
    std::string filter;  // "参数文件 (*.ini);;所有文件 (*)"
};

// Ports plugged in and pulled out while it lives, by the names the port list
// gives them ("ttyUSB0").
class PortWatching {
public:
    virtual ~PortWatching() = default;
};

// The toolkit as the program's logic needs it beside one dialog's controls:
// dialogs from templates, message boxes, file dialogs, timers, the hand-off
// to the UI thread, the browser and the ports. UI thread only, except
// RunOnUiThread and Post.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // A dialog from `dialog`, over the window now active.
    virtual std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialog) = 0;

    // A message box with one OK button, captioned with the program's name
    // (or `caption`); returns when the user has closed it.
    virtual void ShowMessage(std::string_view text, std::string_view caption = {}) = 0;

    // A file the user chose in a file dialog, or nothing when they cancelled.
    virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;

    // Calls `tick` every `intervalMs` until StopTimer(the id returned).
    virtual int StartTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(int timer) = 0;

    // Runs `operation` on the UI thread and returns when it has finished;
    // directly when the caller already is the UI thread. A worker's log
    // lines reach the window this way, in order.
    virtual void RunOnUiThread(const std::function<void()>& operation) = 0;
    // Runs `operation` on the UI thread later, from the event loop; returns at once.
    virtual void Post(std::function<void()> operation) = 0;
    // Waits on the UI thread until `done` returns true, serving the events
    // the workers send meanwhile (their RunOnUiThread calls), so that waiting
    // for a worker never dead-locks.
    virtual void WaitServingEvents(const std::function<bool()>& done) = 0;

    // Runs `work` on a helper thread while the window stays painted but
    // takes no input, serving the helper's RunOnUiThread calls; returns when
    // it is done, with the focus where it was.
    virtual void RunWithWindowOff(const std::function<void()>& work) = 0;

    // Opens `address` in the web browser when it is an http or https address
    // with a host; anything else is ignored.
    virtual void OpenWebAddress(std::string_view address) = 0;

    // Tells of serial ports plugged in and pulled out for as long as the
    // result lives; a system without a port monitor tells nothing.
    virtual std::unique_ptr<PortWatching> WatchPorts(
        std::function<void(const std::string& name)> added,
        std::function<void(const std::string& name)> removed) = 0;
};
