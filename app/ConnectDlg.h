#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <atomic>
#include <thread>

#include "app/ControlSet.h"
#include "device/DtuDevice.h"

// The connect dialog (139): asks the user to power the DTU up while a worker
// runs up to four configuration-mode handshakes; an endless bar shows that it
// is waiting. A timer looks for the worker's end. Ends with OK when a handshake succeeded, cancelled when the
// user cancels or every attempt failed (so the connect button stays on for another try).
//
// Threads: the worker reads `stopRequested` and sets `handshakeDone`, both
// atomic. Cancel waits for the worker while serving the UI-thread calls of its
// log lines, so the worker never touches a destroyed dialog and nothing can
// dead-lock.
class CConnectDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxAttempts = CDtuDevice::kHandshakeAttempts;
    static constexpr int kTickMs = 200;

    explicit CConnectDlg(QWidget* parent);
    ~CConnectDlg() override;

    // Cancel ("取消", Escape, the close box): stops the handshake, waits for
    // the worker, then closes as cancelled.
    void reject() override;

    QWidget* Control(int id) const { return controls.Control(id); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static void HandshakeWorker(CConnectDlg* dialog);
    void StopWorker();

    ControlSet controls;
    QBasicTimer timer;
    std::atomic<int> handshakeDone{0};
    std::atomic<bool> stopRequested{false};
    std::thread workerThread;
};
