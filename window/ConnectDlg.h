#pragma once

#include <atomic>
#include <thread>

#include "device/DtuDevice.h"

class Dialog;
class Toolkit;

// The connect dialog (139): asks the user to power the DTU up while a worker
// runs up to four configuration-mode handshakes; an endless bar shows that it
// is waiting. A timer looks for the worker's end. Ends accepted when a
// handshake succeeded, cancelled when the user cancels or every attempt
// failed (so the connect button stays on for another try).
//
// Threads: the worker reads `stopRequested` and sets `handshakeDone`, both
// atomic. Cancel waits for the worker while serving the UI-thread calls of its
// log lines, so the worker never touches a destroyed dialog and nothing can
// dead-lock.
class CConnectDlg {
public:
    static constexpr int kMaxAttempts = CDtuDevice::kHandshakeAttempts;
    static constexpr int kTickMs = 200;

    // `dialog` (the connect dialog's template), `toolkit` and `device` must
    // outlive this object. Starts the handshake at once.
    CConnectDlg(Dialog& dialog, Toolkit& toolkit, CDtuDevice& device);
    ~CConnectDlg();
    CConnectDlg(const CConnectDlg&) = delete;
    CConnectDlg& operator=(const CConnectDlg&) = delete;

    // Runs the dialog; true when the device is in configuration mode.
    bool Run();

private:
    // Cancel ("取消", Escape, the close box): stops the handshake, waits for
    // the worker; false while a cancel is already waiting.
    bool Cancel();
    void Tick();
    void StopWorker();

    Dialog& dialog;
    Toolkit& toolkit;
    CDtuDevice& device;
    int timer = 0;
    std::atomic<int> handshakeDone{0};
    std::atomic<bool> stopRequested{false};
    std::thread workerThread;
};
