#pragma once

#include <memory>
#include <string>
#include <vector>

// One serial port as the port lists show it.
struct PortInfo {
    std::string name;         // "ttyUSB0", as ListSerialPorts names it (the demo's terminal: its path)
    std::string path;         // "/dev/ttyUSB0"
    std::string byId;         // the stable "/dev/serial/by-id/..." name; "" when there is none
    std::string description;  // USB vendor, product and serial number; "" when nothing is known
};

// What the system's device database knows of a port beyond its name.
struct PortDetails {
    std::string byId;
    std::string description;
};

// The system's device database (udev), or a fake in tests.
class PortDatabase {
public:
    virtual ~PortDatabase() = default;
    // The details of the terminal `name` ("ttyUSB0"); empty ones when the
    // database knows nothing of it.
    virtual PortDetails Describe(const std::string& name) = 0;
};

// A stream of ports that appear and disappear (adapters plugged and
// unplugged). The owner watches Fd() for input (poll, a socket notifier) and
// then takes the changes with Receive, which never blocks.
class PortMonitor {
public:
    enum class Change { Added, Removed };
    struct Event {
        Change change;
        std::string name;  // "ttyUSB0"
    };

    virtual ~PortMonitor() = default;
    virtual int Fd() const = 0;
    virtual std::vector<Event> Receive() = 0;
};

// Where the window and quorvel-cli take their ports from: the system's list,
// the device database and its monitor, unless a test put a fake in place.
// Not thread-safe: the front ends use it from one thread.
class PortSource {
public:
    virtual ~PortSource() = default;
    // Every serial port in the system's order (not sorted); the system's
    // source adds the demo's simulated DTU named in $QUORVEL_DEMO_PORT.
    virtual std::vector<PortInfo> List() = 0;
    // A monitor of ports coming and going; null when the system offers none.
    virtual std::unique_ptr<PortMonitor> Watch() = 0;
};

// The ports in effect: the system's, or the one given to SetPortSource.
PortSource& Ports();
// Puts `source` in place of the system's ports (tests); nullptr restores them.
// The caller keeps `source` alive while it is in place.
void SetPortSource(PortSource* source);

// `names` in their order, each with what `database` says of it (nothing when
// `database` is null).
std::vector<PortInfo> DescribePorts(const std::vector<std::string>& names, PortDatabase* database);
