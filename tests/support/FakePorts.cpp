/*
 * Replaces the system's port source with a test-controlled port list for the object's lifetime,
 * and hands out monitors that receive the events the test sends. Each Monitor adds itself to the
 * owner's `monitors` when built and removes itself when destroyed, so Send reaches exactly the
 * monitors alive at that moment. A sent event is queued and a byte is written to the monitor's
 * non-blocking pipe, which wakes whoever polls Fd. Receive empties the pipe and returns the queue,
 * and Delivered checks that every queue is empty.
 */
#include "FakePorts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

class FakePorts::Monitor : public PortMonitor {
public:
    explicit Monitor(FakePorts& owner) : owner(owner) {
        // If pipe2 fails, both ends are -1: Fd returns -1, the wake-up write and the drain read
        // fail, the destructor closes nothing, and events still queue.
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
        owner.monitors.push_back(this);
    }
    ~Monitor() override {
        // Deregistering stops Send from reaching a destroyed monitor; `owner` is a reference, so
        // FakePorts must outlive every monitor.
        std::erase(owner.monitors, this);
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }

    int Fd() const override { return fds[0]; }

    std::vector<Event> Receive() override {
        char drain[64];
        // Several Sends leave several wake bytes, and one Receive reads them all; on the empty
        // non-blocking pipe read returns -1, which ends the loop.
        while (read(fds[0], drain, sizeof drain) > 0) {
        }
        // Leaves `queued` empty, which is what Taken reports.
        return std::exchange(queued, {});
    }

    bool Taken() const { return queued.empty(); }

    void Send(const Event& event) {
        queued.push_back(event);
        const char byte = 1;
        (void)!write(fds[1], &byte, 1);
    }

private:
    FakePorts& owner;
    int fds[2];
    std::vector<Event> queued;
};

FakePorts::FakePorts() {
    SetPortSource(this);
}

FakePorts::~FakePorts() {
    SetPortSource(nullptr);
}

void FakePorts::Plug(const PortInfo& port) {
    // Plugging a listed name again leaves one entry, moved to the end, and still sends Added.
    std::erase_if(list, [&](const PortInfo& p) { return p.name == port.name; });
    list.push_back(port);
    Send(PortMonitor::Change::Added, port.name);
}

void FakePorts::Unplug(const std::string& name) {
    // Removed is sent even when no port of that name was listed.
    std::erase_if(list, [&](const PortInfo& p) { return p.name == name; });
    Send(PortMonitor::Change::Removed, name);
}

void FakePorts::Send(PortMonitor::Change change, const std::string& name) {
    for (Monitor* monitor : monitors) monitor->Send({change, name});
}

bool FakePorts::Delivered() const {
    // True when no monitor is open.
    return std::all_of(monitors.begin(), monitors.end(),
                       [](const Monitor* monitor) { return monitor->Taken(); });
}

std::unique_ptr<PortMonitor> FakePorts::Watch() {
    return std::make_unique<Monitor>(*this);
}

PortInfo UsbPort(const std::string& name, const std::string& description, const std::string& serial) {
    // Description "USB Serial", serial "A1" gives the link "usb-USB_Serial_A1-if00-port0" and the
    // display text "USB Serial (A1)".
    std::string link = "usb-" + description + "_" + serial + "-if00-port0";
    std::replace(link.begin(), link.end(), ' ', '_');
    return {name, "/dev/" + name, "/dev/serial/by-id/" + link, description + " (" + serial + ")"};
}
