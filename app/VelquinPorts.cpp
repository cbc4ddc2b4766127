// The main window and adapters that come and go. The port is closed as soon
// as the system says a port went away, not only when the next command meets
// the unplug: an adapter still held open would come back under another
// number. With "RECONNECT" on, a port lost that way is reopened by itself
// when its name leads to a terminal again.

#include <QApplication>

#include "app/PortWatch.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "device/ReconnectSetting.h"
#include "device/Settings.h"
#include "platform/PortList.h"

namespace {

constexpr char kReconnectLine[] = "检测到串口重新接入,自动重新打开串口";

}  // namespace

void CVelquinDlg::WatchPorts() {
    auto* watch = new PortWatch(this);
    connect(watch, &PortWatch::removed, this, &CVelquinDlg::OnPortRemoved);
    connect(watch, &PortWatch::added, this, &CVelquinDlg::ReconnectIfBack);
}

// A worker or the connect dialog using the port meets the unplug itself, and
// the window closes the port when it ends; the line is not touched meanwhile.
void CVelquinDlg::OnPortRemoved() {
    if (!device->IsOpen() || worker.Running() || connecting) return;
    if (device->CheckDeviceGone()) CloseIfDeviceGone();
}

// Not while another dialog is open over the window (the serial settings
// dialog runs with the port closed); it is tried again when that one closes.
void CVelquinDlg::ReconnectIfBack() {
    if (!portLost || device->IsOpen() || !AutoReconnectEnabled()) return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) return;
    std::string path;
    if (CheckPortName(LoadPortSettings().port, path) != PortNameCheck::Accepted) return;
    device->LogText(kReconnectLine);
    OnOpenPort();
}
