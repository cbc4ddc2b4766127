#include "device/DtuDevice.h"

namespace {

// The completion function runs once per start, whether the run succeeded or not.
void ReportCompletion(CDtuDevice& device) {
    if (device.onComplete != nullptr) device.onComplete(device.onCompleteContext);
    device.onComplete = nullptr;
}

}  // namespace

int CDtuDevice::ReadWorker(CDtuDevice* device) {
    device->ReadParams();
    ReportCompletion(*device);
    return 0;
}

int CDtuDevice::WriteWorker(CDtuDevice* device) {
    device->WriteParams();
    ReportCompletion(*device);
    return 0;
}
