#include "window/ConnectDlg.h"

#include <system_error>

#include "device/DtuDevice.h"
#include "res/ConnectDialogIds.h"
#include "res/Templates.h"
#include "ui/Toolkit.h"

namespace ids = connect_dialog;

CConnectDlg::CConnectDlg(Dialog& dialog, Toolkit& toolkit, CDtuDevice& device)
    : dialog(dialog), toolkit(toolkit), device(device) {
    Controls& form = dialog.Form();
    // An endless (busy) bar: the wait has no end it could promise.
    form.SetProgress(ids::kProgress, 0, 0);
    form.SetAccessibleName(ids::kProgress, kConnectDialog.caption);
    form.OnCommand(ids::kCancel, [this] {
        if (Cancel()) this->dialog.End(false);
    });
    dialog.OnCancel([this] { return Cancel(); });

    timer = toolkit.StartTimer(kTickMs, [this] { Tick(); });
    try {
        workerThread = std::thread([this] {
            static_cast<void>(this->device.EnterConfigModeWithRetries(stopRequested));  // configMode says
            handshakeDone = 1;
        });
    } catch (const std::system_error&) {
        device.LogText("错误:无法启动连接线程");
        handshakeDone = 1;
    }
}

CConnectDlg::~CConnectDlg() {
    StopWorker();
    toolkit.StopTimer(timer);
}

bool CConnectDlg::Run() {
    return dialog.Run();
}

void CConnectDlg::StopWorker() {
    stopRequested = true;
    toolkit.WaitServingEvents([this] { return handshakeDone.load() == 1; });
    if (workerThread.joinable()) workerThread.join();
}

// While a cancel waits for the worker it serves events, ticks included:
// the cancel closes the dialog then, not the tick.
void CConnectDlg::Tick() {
    if (handshakeDone != 1 || stopRequested) return;
    toolkit.StopTimer(timer);
    timer = 0;
    if (workerThread.joinable()) workerThread.join();
    dialog.End(device.configMode == 1);
}

bool CConnectDlg::Cancel() {
    if (stopRequested) return false;
    StopWorker();
    toolkit.StopTimer(timer);
    timer = 0;
    return true;
}
