#pragma once

#include <string>
#include <vector>

#include "platform/PortInfo.h"

// A port source of the test's own, put in place of the system's for its
// lifetime: a port list the test sets, and monitors whose events the test
// sends (each monitor gets them through a pipe, as from the udev socket).
// One thread.
class FakePorts : public PortSource {
public:
    FakePorts();
    ~FakePorts() override;
    FakePorts(const FakePorts&) = delete;
    FakePorts& operator=(const FakePorts&) = delete;

    void SetList(std::vector<PortInfo> ports) { list = std::move(ports); }
    // Adds `port` to the list (or replaces the one of its name) and tells the monitors.
    void Plug(const PortInfo& port);
    // Takes the port of `name` from the list and tells the monitors.
    void Unplug(const std::string& name);
    // Tells the monitors of a change without touching the list.
    void Send(PortMonitor::Change change, const std::string& name);
    // The monitors now open.
    size_t Watchers() const { return monitors.size(); }
    // True once every monitor's owner has taken the events sent to it; the
    // owner acts on them in the same call, on this thread.
    bool Delivered() const;

    std::vector<PortInfo> List() override { return list; }
    std::unique_ptr<PortMonitor> Watch() override;

private:
    class Monitor;

    std::vector<PortInfo> list;
    std::vector<Monitor*> monitors;
};

// A port with a USB description and a by-id name made up from it.
PortInfo UsbPort(const std::string& name, const std::string& description, const std::string& serial);
