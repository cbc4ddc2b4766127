#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Ends the window on an ending signal (SIGTERM, SIGHUP, Ctrl-C, ...). The
// handler only writes the signal into a pipe; a socket notifier reads it on
// the UI thread. When the main window is idle (no worker, no dialog over it)
// it is closed as by its close button and ExitCode() gives 128 + the signal:
// the window's destructor closes the port as a normal quit does. A read, write or handshake
// cannot be stopped between two commands, so then the port is released at
// once (exclusive flag and lock) and the program ends with the same status.
// One at a time; UI thread only.
class SignalQuit : public QObject {
public:
    explicit SignalQuit(QObject* parent = nullptr);
    ~SignalQuit() override;  // the signals' default actions come back

    // The window whose idleness decides between the two ways out.
    void Watch(QWidget* mainWindow) { window = mainWindow; }

    // 0, or 128 + the signal that closed the window.
    int ExitCode() const { return exitCode; }

private:
    void OnSignal();

    QSocketNotifier* notifier = nullptr;
    QWidget* window = nullptr;
    int exitCode = 0;
};
