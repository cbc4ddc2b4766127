/*
 * Runs the configuration-mode handshake on a std::thread started in the constructor while the
 * dialog shows a busy bar. A QBasicTimer polls handshakeDone every kTickMs; once it is set, the
 * tick joins the thread and ends the dialog as Accepted only if the device's configMode is 1.
 * Cancel and the destructor both go through StopWorker, which sets stopRequested and waits for the
 * worker while serving events, so the thread never outlives the dialog.
 */
#include "app/ConnectDlg.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <system_error>

#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "res/ConnectDialogIds.h"
#include "res/Templates.h"

CConnectDlg::CConnectDlg(QWidget* parent) : QDialog(parent) {
    controls.Build(this, kConnectDialog);
    auto* bar = controls.Get<QProgressBar>(connect_dialog::kProgress);
    // An endless (busy) bar: the wait has no end it could promise.
    bar->setRange(0, 0);
    bar->setAccessibleName(windowTitle());
    connect(controls.Get<QPushButton>(connect_dialog::kCancel), &QPushButton::clicked, this,
            &CConnectDlg::reject);

    timer.start(kTickMs, this);
    try {
        workerThread = std::thread(HandshakeWorker, this);
    } catch (const std::system_error&) {
        ProgramDevice()->LogText("错误:无法启动连接线程");
        // Marking the handshake done without a thread lets the first tick close the dialog, as
        // Rejected unless configMode is already 1.
        handshakeDone = 1;
    }
}

CConnectDlg::~CConnectDlg() {
    StopWorker();
}

void CConnectDlg::HandshakeWorker(CConnectDlg* dialog) {
    // The return value is dropped; the tick reads the outcome from configMode on the UI thread
    // instead.
    static_cast<void>(ProgramDevice()->EnterConfigModeWithRetries(dialog->stopRequested));  // configMode says
    dialog->handshakeDone = 1;
}

void CConnectDlg::StopWorker() {
    stopRequested = true;
    // A plain join would block the UI thread while the worker waits for it to run its log lines;
    // serving events until the flag is set avoids that.
    WaitServingEvents([this] { return handshakeDone.load() == 1; });
    // Not joinable when the thread failed to start, or when a tick or an earlier StopWorker
    // already joined it.
    if (workerThread.joinable()) workerThread.join();
}

void CConnectDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    // While a cancel waits for the worker it serves events, ticks included:
    // the cancel closes the dialog then, not the tick.
    if (handshakeDone == 1 && !stopRequested) {
        timer.stop();
        if (workerThread.joinable()) workerThread.join();
        done(ProgramDevice()->configMode == 1 ? QDialog::Accepted : QDialog::Rejected);
    }
}

void CConnectDlg::reject() {
    // Events served while StopWorker waits can deliver a second cancel; this guard keeps it from
    // starting another wait or closing twice.
    if (stopRequested) return;
    StopWorker();
    timer.stop();
    QDialog::reject();
}
