// Kept apart from the other port operations so that a program that never lists
// ports does not need the system's port listing.

#include "device/DtuDevice.h"
#include "platform/PortList.h"

int CDtuDevice::EnumerateSerialPorts(std::vector<std::string>& list) {
    for (std::string& name : ListSerialPorts()) list.push_back(std::move(name));
    return static_cast<int>(list.size());
}
