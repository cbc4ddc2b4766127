#include "device/DtuDevice.h"

// The completion function runs once per start, whether the run succeeded or not.
void CDtuDevice::ReportCompletion() {
    if (onComplete != nullptr) onComplete(onCompleteContext);
    onComplete = nullptr;
}

int CDtuDevice::ReadWorker(CDtuDevice* device) {
    device->ReadParams();
    device->ReportCompletion();
    return 0;
}

int CDtuDevice::WriteWorker(CDtuDevice* device) {
    device->WriteParams();
    device->ReportCompletion();
    return 0;
}
