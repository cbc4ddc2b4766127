#include "app/AdapterWatch.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "app/OpenPortWatch.h"
#include "app/PortWatch.h"
#include "device/DtuDevice.h"
#include "device/ReconnectSetting.h"
#include "device/Settings.h"
#include "platform/PortList.h"
#include "platform/posix/NetworkPortName.h"

namespace {

constexpr char kReconnectLine[] = "检测到串口重新接入,自动重新打开串口";
constexpr char kServerRetryLine[] = "与串口服务器的连接已断开, 正在尝试重新连接: ";
constexpr char kServerFailedLine[] = "重新连接未成功, 每5秒再试一次: ";
constexpr char kServerBackLine[] = "已重新连接串口服务器: ";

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
static_assert(kServerRetryLooks * kPortBackCheckMs == 5000, "the retry period the log line names");

}  // namespace

AdapterWatch::AdapterWatch(QWidget* window, CDtuDevice& device, std::function<bool()> portInUse)
    : QObject(window), window(window), device(device), portInUse(std::move(portInUse)) {
    auto* watch = new PortWatch(this);
    connect(watch, &PortWatch::removed, this, &AdapterWatch::OnPortRemoved);
    connect(watch, &PortWatch::added, this, [this] {
        reopenTried = false;  // the system announces a port: worth another try
        ReconnectIfBack();
    });
    auto* hangUps = new OpenPortWatch(this, &device);
    connect(hangUps, &OpenPortWatch::hungUp, this, &AdapterWatch::OnPortRemoved, Qt::QueuedConnection);
    auto* backCheck = new QTimer(this);
    connect(backCheck, &QTimer::timeout, this, &AdapterWatch::ReconnectIfBack);
    backCheck->start(kPortBackCheckMs);
}

void AdapterWatch::PortClosed(bool lost) {
    portLost = lost;
    serverRetrySaid = serverFailureSaid = false;
}

void AdapterWatch::OnPortRemoved() {
    if (!device.IsOpen()) return;
    if (portInUse()) {
        QTimer::singleShot(kBusyRetryMs, this, &AdapterWatch::OnPortRemoved);
        return;
    }
    if (device.CheckDeviceGone()) emit portGone();
}

// Once each time the lost port's name comes back: a port that is back but
// cannot be opened (busy, no permission) is not tried, and its failure logged,
// twice a second.
void AdapterWatch::ReconnectIfBack() {
    if (!portLost || device.IsOpen()) {
        reopenTried = false;
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window) return;
    std::string path;
    if (CheckPortName(LoadPortSettings().port, path) != PortNameCheck::Accepted) {
        reopenTried = false;
        return;
    }
    if (HasNetworkScheme(path)) {
        RetryServer(path);
        return;
    }
    if (reopenTried || !AutoReconnectEnabled()) return;
    reopenTried = true;
    device.LogText(kReconnectLine);
    emit portBack();
}

// Opened here, without the window's open and its log lines, so that a server
// that stays away costs one line, not two every 5 s.
void AdapterWatch::RetryServer(const std::string& port) {
    if (reopenTried && ++looksSinceTry < kServerRetryLooks) return;
    if (!AutoReconnectEnabled()) return;
    reopenTried = true;
    looksSinceTry = 0;
    if (!serverRetrySaid) device.LogText(kServerRetryLine + port);
    serverRetrySaid = true;
    const PortSettings settings = LoadPortSettings();
    if (Result opened = device.OpenPort(settings.port, settings.speed); !opened) {
        if (!serverFailureSaid) device.LogText(kServerFailedLine + opened.message());
        serverFailureSaid = true;
        return;
    }
    device.LogText(kServerBackLine + port);
    emit portReopened();
}
