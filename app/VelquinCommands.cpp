// The main window's commands and the enabled state of its buttons, pages and
// menu items as the link moves from a closed port to an open port to a
// connected device.

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/ConnectDlg.h"
#include "app/UartDlg.h"
#include "app/UiThread.h"
#include "app/VelquinDlg.h"
#include "collect/OkMessage.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "pages/AtDlg.h"
#include "pages/FieldInput.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"

namespace {

enum ButtonId {
    kOpenPort = 1058,
    kClosePort = 1059,
    kSerialSettings = 1060,
    kConnect = 1021,
    kReadParams = 1015,
    kWriteParams = 1016,
    kRestart = 1019,
    kQueryVersion = 1020,
    kClearLog = 1009,
};

enum MenuId {
    kMenuLoadFile = 32778,
    kMenuSaveFile = 32780,
    kMenuOpenPort = 32781,
    kMenuClosePort = 32782,
    kMenuSerialSettings = 32783,
    kMenuWriteParams = 32784,
    kMenuReadParams = 32785,
    kMenuCompare = 32790,
    kMenuOpenParamSet = 32791,
    kMenuSaveParamSetAs = 32792,
};

constexpr char kVersionQuery[] = "AT$VERSION?\r\n";

}  // namespace

void CVelquinDlg::ConnectCommands() {
    const auto onButton = [this](int id, void (CVelquinDlg::*command)()) {
        auto* button = qobject_cast<QAbstractButton*>(controls.Control(id));
        connect(button, &QAbstractButton::clicked, this, command);
    };
    onButton(kOpenPort, &CVelquinDlg::OnOpenPort);
    onButton(kClosePort, &CVelquinDlg::OnClosePort);
    onButton(kSerialSettings, &CVelquinDlg::OnSerialSettings);
    onButton(kConnect, &CVelquinDlg::OnConnect);
    onButton(kReadParams, &CVelquinDlg::OnReadParams);
    onButton(kWriteParams, &CVelquinDlg::OnWriteParams);
    onButton(kRestart, &CVelquinDlg::OnRestart);
    onButton(kQueryVersion, &CVelquinDlg::OnQueryVersion);
    onButton(kClearLog, &CVelquinDlg::OnClearLog);

    const auto onMenu = [this](int id, void (CVelquinDlg::*command)()) {
        connect(menuItems.value(id), &QAction::triggered, this, [this, command] {
            (this->*command)();
            UpdateMenuState();
        });
    };
    onMenu(kMenuLoadFile, &CVelquinDlg::OnLoadParamFile);
    onMenu(kMenuSaveFile, &CVelquinDlg::OnSaveParamFile);
    onMenu(kMenuOpenPort, &CVelquinDlg::OnOpenPort);
    onMenu(kMenuClosePort, &CVelquinDlg::OnClosePort);
    onMenu(kMenuSerialSettings, &CVelquinDlg::OnSerialSettings);
    onMenu(kMenuWriteParams, &CVelquinDlg::OnWriteParams);
    onMenu(kMenuReadParams, &CVelquinDlg::OnReadParams);
    onMenu(kMenuCompare, &CVelquinDlg::OnCompareWithFile);
    onMenu(kMenuOpenParamSet, &CVelquinDlg::OnOpenParamSet);
    onMenu(kMenuSaveParamSetAs, &CVelquinDlg::OnSaveParamSetAs);
}

void CVelquinDlg::OnOpenPort() {
    if (device->OpenFromSettings() != 0) return;
    SetButtonsEnabled({kOpenPort, kSerialSettings}, false);
    SetButtonsEnabled({kConnect, kClosePort}, true);
    if (ReadSetting("PC", "DEVCOM", kPortSettingChars) != kHandshakeDevicePort) {
        SetButtonsEnabled({kConnect}, false);
        SetButtonsEnabled({kReadParams, kWriteParams, kRestart, kQueryVersion}, true);
    }
    pages.EnableAllPages(true);
    UpdateMenuState();
}

void CVelquinDlg::OnClosePort() {
    device->ClosePort();
    portLost = false;
    SetButtonsEnabled({kOpenPort, kSerialSettings}, true);
    SetButtonsEnabled({kClosePort, kConnect, kReadParams, kWriteParams, kRestart, kQueryVersion}, false);
    pages.EnableAllPages(false);
    UpdateMenuState();
}

void CVelquinDlg::OnSerialSettings() {
    CUartDlg dialog(this);
    dialog.exec();
    ReconnectIfBack();  // an adapter may have come back while the dialog was open
}

void CVelquinDlg::OnConnect() {
    CConnectDlg dialog(this);
    connecting = true;
    const bool connected = dialog.exec() == QDialog::Accepted;
    connecting = false;
    SetButtonsEnabled({kConnect}, !connected);
    SetButtonsEnabled({kReadParams, kWriteParams, kRestart, kQueryVersion}, connected);
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnQueryVersion() {
    char reply[CDtuDevice::kReplySize] = {};
    device->SendCommand(kVersionQuery, reply);
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnRestart() {
    device->RestartDevice();
    OnClosePort();
    UpdateMenuState();
}

void CVelquinDlg::OnWriteParams() {
    StoreCurrentPage();
    // Refused before anything is sent: the device would store a shifted or
    // cut setting, or a number its page rules out.
    if (const QString refusal = UnsendableValueMessage(device->Params()); !refusal.isEmpty()) {
        ShowOkMessage(this, refusal);
        return;
    }
    setEnabled(false);
    if (AutoRestartEnabled()) closePortAfterWork = 1;
    StartDeviceWorker(&WriteWorker);
    UpdateMenuState();
}

void CVelquinDlg::OnReadParams() {
    setEnabled(false);
    StartDeviceWorker(&ReadWorker);
    UpdateMenuState();
}

void CVelquinDlg::StartDeviceWorker(DeviceWorker::Routine routine) {
    StartDeviceWork([this, routine] { routine(device); }, OnDeviceWorkDone);
}

void CVelquinDlg::StartDeviceWork(std::function<void()> work, CompletionCallback onDone) {
    if (worker.Start(std::move(work), device, onDone, this)) return;
    closePortAfterWork = 0;
    setEnabled(true);
    device->LogText("错误:无法启动读写线程,请重试");
}

void CVelquinDlg::OnClearLog() {
    logPane->Clear();
}

// A load that failed leaves the block and what the page shows as they were.
void CVelquinDlg::OnLoadParamFile() {
    if (LoadParamFile(*device)) LoadCurrentPage();
    UpdateMenuState();
}

void CVelquinDlg::OnSaveParamFile() {
    StoreCurrentPage();
    static_cast<void>(SaveParamFile(*device));  // said in the log
    UpdateMenuState();
}

void CVelquinDlg::UpdateMenuState() {
    menuItems.value(kMenuLoadFile)->setEnabled(true);
    menuItems.value(kMenuSaveFile)->setEnabled(true);
    menuItems.value(kMenuOpenParamSet)->setEnabled(true);
    menuItems.value(kMenuSaveParamSetAs)->setEnabled(true);
    const bool open = device->IsOpen();
    menuItems.value(kMenuOpenPort)->setEnabled(!open);
    menuItems.value(kMenuClosePort)->setEnabled(open);
    // Offered exactly when their buttons are, so no worker meets a closed port.
    menuItems.value(kMenuWriteParams)->setEnabled(ButtonEnabled(kWriteParams));
    menuItems.value(kMenuReadParams)->setEnabled(ButtonEnabled(kReadParams));
    menuItems.value(kMenuCompare)->setEnabled(ButtonEnabled(kReadParams));
}

void CVelquinDlg::OnDeviceLog(const char* text, void* window) {
    auto* self = static_cast<CVelquinDlg*>(window);
    RunOnUiThread([self, text] {
        self->logPane->Append(QString::fromUtf8(text));
        self->LoadCurrentPage();
    });
}

void CVelquinDlg::OnDeviceWorkDone(void* window) {
    auto* self = static_cast<CVelquinDlg*>(window);
    RunOnUiThread([self] {
        self->LoadCurrentPage();
        self->setEnabled(true);
        if (self->closePortAfterWork == 1) {
            self->OnClosePort();
            self->UpdateMenuState();
            self->closePortAfterWork = 0;
        } else {
            self->CloseIfDeviceGone();
        }
    });
}

void CVelquinDlg::CloseIfDeviceGone() {
    if (!device->IsOpen() || !device->DeviceGone()) return;
    OnClosePort();
    portLost = true;
}

void CVelquinDlg::LoadCurrentPage() {
    if (CAtDlg* page = pages.CurrentPage()) page->LoadParams();
}

void CVelquinDlg::StoreCurrentPage() {
    if (CAtDlg* page = pages.CurrentPage()) page->StoreParams();
}

void CVelquinDlg::SetButtonsEnabled(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) controls.Control(id)->setEnabled(enabled);
}

bool CVelquinDlg::ButtonEnabled(int id) const {
    // The button's own state: while a worker runs the whole window is off.
    return controls.Control(id)->isEnabledTo(this);
}
