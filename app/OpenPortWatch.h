#pragma once

#include <QObject>

class CDtuDevice;

// Tells the window when the device's open port hangs up, from the port itself:
// pseudo-terminals and network bridges go away without a word from udev, and
// an idle port would otherwise hold a dead terminal until the next command.
// The line watches on a thread of its own, so nothing polls on the window's
// thread. One at a time per device. UI thread only.
class OpenPortWatch : public QObject {
    Q_OBJECT
public:
    OpenPortWatch(QObject* parent, CDtuDevice* device);
    // Stops the device's watch, waiting for a hang-up being told, so none
    // reaches a deleted watch.
    ~OpenPortWatch() override;

signals:
    // Emitted on the line's thread: connect it queued.
    void hungUp();

private:
    CDtuDevice* device;
};
