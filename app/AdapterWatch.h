#pragma once

#include <QObject>
#include <functional>
#include <string>

class CDtuDevice;
class QWidget;

// Adapters that come and go, for the main window. The open port is reported
// gone as soon as it hangs up or the system says a port went away, not only
// when the next command meets the unplug: an adapter still held open would
// come back under another number. With "RECONNECT" on, a port lost that way
// is reported back once each time its name leads to a terminal again, so the
// window reopens it. A serial device server's port shows that it is back only
// to a connection: the watch itself tries one every few seconds, says once that
// it is trying and once why a try failed, and reports the port reopened when a
// try succeeds. UI thread only.
class AdapterWatch : public QObject {
    Q_OBJECT
public:
    // `portInUse` says whether a worker or the connect dialog uses the port:
    // they meet the unplug themselves and the line is not touched meanwhile.
    // `window` and `device` must outlive this object.
    AdapterWatch(QWidget* window, CDtuDevice& device, std::function<bool()> portInUse);

    // The window closed the port: `lost` when its adapter had gone away.
    void PortClosed(bool lost);

    // Reports the lost port back if its name leads to a terminal again and it
    // was not tried since (or the system announced a port since). Not while
    // another dialog is open over the window (the serial settings dialog runs
    // with the port closed); the window asks again when that one closes.
    void ReconnectIfBack();

signals:
    // The open port's adapter has gone away (logged by the device): close the port.
    void portGone();
    // The lost port is back, logged as such: open it again.
    void portBack();
    // The lost server port has been opened again, logged as such.
    void portReopened();

private:
    void OnPortRemoved();
    void RetryServer(const std::string& port);

    QWidget* window;
    CDtuDevice& device;
    std::function<bool()> portInUse;
    bool portLost = false;           // the port was closed because its adapter went away
    bool reopenTried = false;        // since the lost port's name last came back
    int looksSinceTry = 0;           // at a lost server port, since it was last tried
    bool serverRetrySaid = false;    // "trying to reconnect" logged for the lost server port
    bool serverFailureSaid = false;  // and why a try failed
};
