/*
 * Reads what udev knows of tty devices: UdevDatabase looks a port up by its sysfs name and returns
 * its by-id link and a description that UsbDescription builds from the device's properties, while
 * UdevMonitor turns netlink add and remove events of the tty subsystem into Added and Removed
 * changes. Each object holds the udev context it was made from, and the deleter releases every
 * handle with its matching unref call.
 */
#include "platform/posix/UdevPorts.h"

#include <libudev.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/UsbDescription.h"

namespace {

constexpr const char* kSubsystem = "tty";
constexpr std::string_view kByIdFolder = "/dev/serial/by-id/";
// udev keeps a file per device here; without it the database is empty.
constexpr const char* kDatabaseFolder = "/run/udev/data";
// The udev daemon's control socket: present while it runs.
constexpr const char* kDaemonControl = "/run/udev/control";

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using DevicePtr = std::unique_ptr<udev_device, UdevDeleter>;
using MonitorPtr = std::unique_ptr<udev_monitor, UdevDeleter>;

// udev gives null for an absent property, action or name; the empty string stands for all of
// these.
std::string Text(const char* value) {
    return value ? value : "";
}

std::string ByIdLink(udev_device* device) {
    for (udev_list_entry* entry = udev_device_get_devlinks_list_entry(device); entry;
         entry = udev_list_entry_get_next(entry)) {
        const std::string_view link = udev_list_entry_get_name(entry);
        // The first link under /dev/serial/by-id/ wins; a device with none gets an empty string.
        if (link.starts_with(kByIdFolder)) return std::string(link);
    }
    return {};
}

class UdevDatabase : public PortDatabase {
public:
    explicit UdevDatabase(UdevPtr context) : context(std::move(context)) {}

    PortDetails Describe(const std::string& name) override {
        const DevicePtr device(
            udev_device_new_from_subsystem_sysname(context.get(), kSubsystem, name.c_str()));
        // A name udev cannot find yields empty details, so the port is still listed.
        if (!device) return {};
        return {ByIdLink(device.get()), UsbDescription([&](const char* key) {
                    return Text(udev_device_get_property_value(device.get(), key));
                })};
    }

private:
    UdevPtr context;
};

class UdevMonitor : public PortMonitor {
public:
    UdevMonitor(UdevPtr context, MonitorPtr monitor)
        : context(std::move(context)), monitor(std::move(monitor)) {}

    int Fd() const override { return udev_monitor_get_fd(monitor.get()); }

    // The socket does not block, so this ends when the queued events are taken.
    std::vector<Event> Receive() override {
        std::vector<Event> events;
        // The loop ends at the first null device, when the queue is empty or a receive fails.
        while (const DevicePtr device{udev_monitor_receive_device(monitor.get())}) {
            const std::string action = Text(udev_device_get_action(device.get()));
            const std::string name = Text(udev_device_get_sysname(device.get()));
            if (action == "add") events.push_back({Change::Added, name});
            // Other actions, such as change or bind, produce no event.
            if (action == "remove") events.push_back({Change::Removed, name});
        }
        return events;
    }

private:
    UdevPtr context;
    MonitorPtr monitor;
};

}  // namespace

bool UdevDatabaseAvailable() {
    return access(kDatabaseFolder, F_OK) == 0;
}

std::unique_ptr<PortDatabase> OpenUdevDatabase() {
    if (!UdevDatabaseAvailable()) return nullptr;
    UdevPtr context(udev_new());
    if (!context) return nullptr;
    return std::make_unique<UdevDatabase>(std::move(context));
}

std::unique_ptr<PortMonitor> OpenUdevMonitor() {
    UdevPtr context(udev_new());
    if (!context) return nullptr;
    // Without the daemon nothing is sent on the udev source, so the kernel's own events are taken
    // instead.
    const char* source = access(kDaemonControl, F_OK) == 0 ? "udev" : "kernel";
    MonitorPtr monitor(udev_monitor_new_from_netlink(context.get(), source));
    // Any failed step returns null; the unique pointers release whatever was already made.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), kSubsystem, nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0)
        return nullptr;
    return std::make_unique<UdevMonitor>(std::move(context), std::move(monitor));
}
