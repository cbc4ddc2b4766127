/*
 * Sends the version query through SendCommand and turns its answer into UTF-8 text without the
 * trailing line end.
 */
#include "device/VersionQuery.h"

#include "device/DtuDevice.h"
#include "platform/CodePage.h"

Result QueryVersion(CDtuDevice& device, char* reply) {
    return device.SendCommand(kVersionQuery, reply);
}

std::string DeviceVersion(CDtuDevice& device) {
    char reply[CDtuDevice::kReplySize] = {};
    if (!QueryVersion(device, reply)) return "";
    std::string answer(reply);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    return DeviceToUtf8(answer);
}
