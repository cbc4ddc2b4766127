// The main window's commands and the enabled state of its buttons, pages and
// menu items as the link moves from a closed port to an open port to a
// connected device.

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/AdapterWatch.h"
#include "app/CollectPageWindow.h"
#include "app/CompareCommand.h"
#include "app/MonitorDlg.h"
#include "app/OkMessage.h"
#include "app/PageWindow.h"
#include "app/QtToolkit.h"
#include "app/UartDlg.h"
#include "app/UiThread.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "device/PcSwitches.h"
#include "device/Settings.h"
#include "device/VersionQuery.h"
#include "pages/UnsendableValue.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"
#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "res/Templates.h"
#include "window/ConnectDlg.h"

namespace ids = main_dialog;
namespace menu = main_menu;

void CVelquinDlg::ConnectCommands() {
    const auto onButton = [this](int id, void (CVelquinDlg::*command)()) {
        auto* button = qobject_cast<QAbstractButton*>(controls.Control(id));
        connect(button, &QAbstractButton::clicked, this, command);
    };
    onButton(ids::kOpenPort, &CVelquinDlg::OnOpenPort);
    onButton(ids::kClosePort, &CVelquinDlg::OnClosePort);
    onButton(ids::kSerialSettings, &CVelquinDlg::OnSerialSettings);
    onButton(ids::kConnect, &CVelquinDlg::OnConnect);
    onButton(ids::kReadParams, &CVelquinDlg::OnReadParams);
    onButton(ids::kWriteParams, &CVelquinDlg::OnWriteParams);
    onButton(ids::kRestart, &CVelquinDlg::OnRestart);
    onButton(ids::kQueryVersion, &CVelquinDlg::OnQueryVersion);
    onButton(ids::kClearLog, &CVelquinDlg::OnClearLog);
    onButton(ids::kMonitor, &CVelquinDlg::OnMonitor);

    const auto onMenu = [this](int id, void (CVelquinDlg::*command)()) {
        connect(menuItems.value(id), &QAction::triggered, this, [this, command] {
            (this->*command)();
            UpdateMenuState();
        });
    };
    onMenu(menu::kLoadFile, &CVelquinDlg::OnLoadParamFile);
    onMenu(menu::kSaveFile, &CVelquinDlg::OnSaveParamFile);
    onMenu(menu::kOpenPort, &CVelquinDlg::OnOpenPort);
    onMenu(menu::kClosePort, &CVelquinDlg::OnClosePort);
    onMenu(menu::kSerialSettings, &CVelquinDlg::OnSerialSettings);
    onMenu(menu::kWriteParams, &CVelquinDlg::OnWriteParams);
    onMenu(menu::kReadParams, &CVelquinDlg::OnReadParams);
    onMenu(menu::kCompare, &CVelquinDlg::OnCompareWithFile);
    onMenu(menu::kOpenParamSet, &CVelquinDlg::OnOpenParamSet);
    onMenu(menu::kSaveParamSetAs, &CVelquinDlg::OnSaveParamSetAs);
    onMenu(menu::kMeterCheck, &CVelquinDlg::OnMeterCheck);
    onMenu(menu::kMonitor, &CVelquinDlg::OnMonitor);
}

void CVelquinDlg::OnOpenPort() {
    if (device->OpenFromSettings()) ShowPortOpen();
}

void CVelquinDlg::ShowPortOpen() {
    link->PortOpened(NeedsHandshake(LoadPortSettings().devicePort));
    UpdateMenuState();
}

void CVelquinDlg::OnClosePort() {
    device->ClosePort();
    adapters->PortClosed(false);
    link->PortClosed();
    UpdateMenuState();
}

void CVelquinDlg::OnSerialSettings() {
    CUartDlg dialog(this);
    dialog.exec();
    adapters->ReconnectIfBack();  // an adapter may have come back while the dialog was open
}

void CVelquinDlg::OnConnect() {
    const std::unique_ptr<Dialog> dialog = toolkit->CreateDialog(kConnectDialog);
    CConnectDlg handshake(*dialog, *toolkit, *device);
    connecting = true;
    const bool connected = handshake.Run();
    connecting = false;
    link->HandshakeEnded(connected);
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnQueryVersion() {
    char reply[CDtuDevice::kReplySize] = {};
    static_cast<void>(QueryVersion(*device, reply));  // the log shows the answer
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnRestart() {
    // The log has said what the outcome was; only a restart sent whole is watched.
    const Result restarted = device->RestartDevice();
    if (restarted && MonitorAfterRestart()) return;
    OnClosePort();
    device->LogText("已发送重启命令,串口已关闭");
    UpdateMenuState();
}

bool CVelquinDlg::MonitorAfterRestart() {
    if (!MonitorAfterRestartEnabled() || !device->IsOpen() || device->CheckDeviceGone()) return false;
    // The restarted device is out of configuration mode: the buttons as after opening the port.
    device->configMode = 0;
    link->HandshakeEnded(false);
    ShowPortOpen();
    OnMonitor();
    return true;
}

void CVelquinDlg::OnMonitor() {
    MonitorDlg monitor(*device, this);
    monitor.exec();
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnWriteParams() {
    StoreCurrentPage();
    // Refused before anything is sent: the device would store a shifted or
    // cut setting, or a number its page rules out.
    if (const std::string refusal = UnsendableValueMessage(device->Params()); !refusal.empty()) {
        ShowOkMessage(this, QString::fromStdString(refusal));
        return;
    }
    setEnabled(false);
    if (AutoRestartEnabled()) closePortAfterWork = 1;
    StartDeviceWorker(&WriteWorker);
    UpdateMenuState();
}

void CVelquinDlg::OnReadParams() {
    setEnabled(false);
    StartDeviceWork([this, lines = pages.TickedCustomLines()] { ReadWorker(device, lines); },
                    OnDeviceReadDone);
    UpdateMenuState();
}

void CVelquinDlg::StartDeviceWorker(int (*routine)(CDtuDevice* device, const CustomLines& customLines)) {
    StartDeviceWork([this, routine, lines = pages.TickedCustomLines()] { routine(device, lines); },
                    OnDeviceWorkDone);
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
// The set last loaded or saved, in either file, is the one the comparison takes.
void CVelquinDlg::OnLoadParamFile() {
    if (LoadParamFile(*device)) {
        LoadCurrentPage();
        comparison->CompareWith({}, ParamFileWording::kSettingsFile);
    }
    UpdateMenuState();
}

void CVelquinDlg::OnSaveParamFile() {
    StoreCurrentPage();
    // A failure is said in the log.
    if (SaveParamFile(*device)) comparison->CompareWith({}, ParamFileWording::kSettingsFile);
    UpdateMenuState();
}

void CVelquinDlg::OnOpenParamSet() {
    if (!paramSets.Open()) return;
    LoadCurrentPage();
    comparison->CompareWith(paramSets.LastPath(), ParamFileWording::kParameterFile);
}

void CVelquinDlg::OnSaveParamSetAs() {
    if (paramSets.SaveAs([this] { StoreCurrentPage(); }))
        comparison->CompareWith(paramSets.LastPath(), ParamFileWording::kParameterFile);
}

void CVelquinDlg::OnCompareWithFile() {
    std::function<void()> readAndCompare = comparison->Prepare();
    if (!readAndCompare) return;
    setEnabled(false);
    StartDeviceWork(std::move(readAndCompare), nullptr);
}

void CVelquinDlg::OnCompareDone() {
    setEnabled(true);
    CloseIfDeviceGone();
    UpdateMenuState();
}

void CVelquinDlg::OnMeterCheck() {
    pages.CollectPage()->CheckCommands(this);
}

void CVelquinDlg::UpdateMenuState() {
    link->UpdateMenu(device->IsOpen());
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
            self->closePortAfterWork = 0;
            if (!self->MonitorAfterRestart()) {
                self->OnClosePort();
                self->UpdateMenuState();
            }
        } else {
            self->CloseIfDeviceGone();
        }
    });
}

// A device can hold what no page lets anyone type (a '#' in its id): said
// at once, not only when a write is refused.
void CVelquinDlg::OnDeviceReadDone(void* window) {
    auto* self = static_cast<CVelquinDlg*>(window);
    RunOnUiThread([self] {
        const std::string refusal = UnsendableValueMessage(self->device->Params());
        if (!refusal.empty()) self->device->LogText("注意:读到的参数中" + refusal + ",写入设备前请修改");
    });
    OnDeviceWorkDone(window);
}

void CVelquinDlg::CloseIfDeviceGone() {
    if (!device->IsOpen() || !device->DeviceGone()) return;
    OnClosePort();
    adapters->PortClosed(true);
}

void CVelquinDlg::LoadCurrentPage() {
    if (PageWindow* page = pages.CurrentPage()) page->LoadParams();
}

void CVelquinDlg::StoreCurrentPage() {
    if (PageWindow* page = pages.CurrentPage()) page->StoreParams();
}
