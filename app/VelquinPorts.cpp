// The main window and adapters that come and go. The port is closed as soon
// as it hangs up or the system says a port went away, not only when the next
// command meets the unplug: an adapter still held open would come back under
// another number. With "RECONNECT" on, a port lost that way is reopened by
// itself when its name leads to a terminal again (a server's port: when a
// connection to it succeeds again).

#include <QApplication>
#include <QTimer>

#include "app/OpenPortWatch.h"
#include "app/PortWatch.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "device/ReconnectSetting.h"
#include "device/Settings.h"
#include "platform/NetworkPortName.h"
#include "platform/PortList.h"

namespace {

constexpr char kReconnectLine[] = "检测到串口重新接入,自动重新打开串口";

// How often the lost port's name is looked at. A pseudo-terminal's link, a
// by-id name or a bridge's device comes back without a udev event; twice a
// second reopens it well within two seconds for the cost of resolving one path.
constexpr int kPortBackCheckMs = 500;

// How soon a hang-up met while a worker or the connect dialog uses the port is
// looked at again, in case it came after their last use of the line.
constexpr int kBusyRetryMs = 200;

// A serial device server's port shows that it is back only to a connection:
// a failed try is made again after this many looks (5 s), not once per return.
constexpr int kServerRetryLooks = 10;

}  // namespace

void CVelquinDlg::WatchPorts() {
    auto* watch = new PortWatch(this);
    connect(watch, &PortWatch::removed, this, &CVelquinDlg::OnPortRemoved);
    connect(watch, &PortWatch::added, this, [this] {
        reopenTried = false;  // the system announces a port: worth another try
        ReconnectIfBack();
    });
    auto* hangUps = new OpenPortWatch(this, device);
    connect(hangUps, &OpenPortWatch::hungUp, this, &CVelquinDlg::OnPortRemoved, Qt::QueuedConnection);
    auto* backCheck = new QTimer(this);
    connect(backCheck, &QTimer::timeout, this, &CVelquinDlg::ReconnectIfBack);
    backCheck->start(kPortBackCheckMs);
}

// A worker or the connect dialog using the port meets the unplug itself, and
// the window closes the port when it ends; the line is not touched meanwhile.
void CVelquinDlg::OnPortRemoved() {
    if (!device->IsOpen()) return;
    if (worker.Running() || connecting) {
        QTimer::singleShot(kBusyRetryMs, this, &CVelquinDlg::OnPortRemoved);
        return;
    }
    if (device->CheckDeviceGone()) CloseIfDeviceGone();
}

// Once each time the lost port's name comes back (or the system announces a
// port): a port that is back but cannot be opened (busy, no permission) is not
// tried, and its failure logged, twice a second. Not while another dialog is
// open over the window (the serial settings dialog runs with the port closed);
// it is tried again when that one closes.
void CVelquinDlg::ReconnectIfBack() {
    if (!portLost || device->IsOpen()) {
        reopenTried = false;
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) return;
    std::string path;
    if (CheckPortName(LoadPortSettings().port, path) != PortNameCheck::Accepted) {
        reopenTried = false;
        return;
    }
    if (reopenTried && HasNetworkScheme(path) && ++looksSinceTry >= kServerRetryLooks) reopenTried = false;
    if (reopenTried || !AutoReconnectEnabled()) return;
    reopenTried = true;
    looksSinceTry = 0;
    device->LogText(kReconnectLine);
    OnOpenPort();
}
