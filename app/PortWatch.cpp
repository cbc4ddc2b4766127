/*
 * Turns the port monitor's readable socket into signals: the event loop's notifier calls
 * OnReadable, which emits added or removed for each event in the order the monitor gives them.
 */
#include "app/PortWatch.h"

#include <QSocketNotifier>

PortWatch::PortWatch(QObject* parent) : QObject(parent), monitor(Ports().Watch()) {
    // Without a monitor or a descriptor no notifier is made, so this watch never emits.
    if (!monitor || monitor->Fd() < 0) return;
    notifier = new QSocketNotifier(monitor->Fd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PortWatch::OnReadable);
}

// The notifier goes before the monitor that owns its socket.
PortWatch::~PortWatch() {
    delete notifier;
}

void PortWatch::OnReadable() {
    for (const PortMonitor::Event& event : monitor->Receive()) {
        const QString name = QString::fromStdString(event.name);
        if (event.change == PortMonitor::Change::Added)
            emit added(name);
        else
            emit removed(name);
    }
}
