#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/PortInfo.h"

class QSocketNotifier;

// Tells the window of serial ports that are plugged in and pulled out, from
// the port monitor of Ports() (udev). The monitor's socket is watched by the
// event loop, so nothing polls on the window's thread. Without a monitor the
// watch stays silent. UI thread only.
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QObject* parent);
    ~PortWatch() override;

signals:
    // `name`: the port as the list names it ("ttyUSB0").
    void added(const QString& name);
    void removed(const QString& name);

private:
    void OnReadable();

    std::unique_ptr<PortMonitor> monitor;
    QSocketNotifier* notifier = nullptr;
};
