#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "ui/Toolkit.h"

// The toolkit on Qt: dialogs over the main window (or whichever window is
// modal now), Qt's message boxes and file dialogs, timers of the event loop,
// the blocking hand-off of UiThread.h, the desktop's browser and the udev
// port watch. UI thread only, except RunOnUiThread and Post.
class QtToolkit : public Toolkit {
public:
    // `window`: the dialogs' parent while no other dialog is modal; may be
    // nullptr (then the active window).
    explicit QtToolkit(QWidget* window = nullptr) : window(window) {}

    std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialog) override;
    void ShowMessage(std::string_view text, std::string_view caption) override;
    std::optional<std::string> ChooseFile(const FileChoice& choice) override;
    int StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int timer) override;
    void RunOnUiThread(const std::function<void()>& operation) override;
    void Post(std::function<void()> operation) override;
    void WaitServingEvents(const std::function<bool()>& done) override;
    void RunWithWindowOff(const std::function<void()>& work) override;
    void OpenWebAddress(std::string_view address) override;
    std::unique_ptr<PortWatching> WatchPorts(std::function<void(const std::string&)> added,
                                             std::function<void(const std::string&)> removed) override;

    // The widget dialogs and message boxes go over now.
    QWidget* DialogParent() const;

private:
    QPointer<QWidget> window;
    std::map<int, std::unique_ptr<QTimer>> timers;  // the running ones, by the id StartTimer gave
    int lastTimer = 0;
};
