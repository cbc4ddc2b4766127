// Kept apart from the other port operations so that a program that never lists
// ports does not need the system's port listing.

#include "device/DtuDevice.h"
#include "platform/PortInfo.h"

int CDtuDevice::EnumerateSerialPorts(std::vector<std::string>& list) {
    for (PortInfo& port : Ports().List()) list.push_back(std::move(port.name));
    return static_cast<int>(list.size());
}
