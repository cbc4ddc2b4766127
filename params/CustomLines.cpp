#include "device/DtuDevice.h"
#include "params/ParamTransfer.h"

void SendCustomLines(CDtuDevice& device, const CustomLines& lines) {
    for (const std::string& line : lines) {
        // An unplugged adapter (or a port the window closed because of it)
        // would answer every further line with an error box of its own.
        if (!device.IsOpen() || device.DeviceGone()) break;
        char reply[CDtuDevice::kReplySize] = {};
        // A line that did not go out whole leaves the device a cut command: nothing follows it.
        if (device.SendCommand(line.c_str(), reply).status() == Status::kPartlySent) break;
    }
}
