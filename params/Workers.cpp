#include "device/DtuDevice.h"
#include "params/ParamTransfer.h"

// The run's result is said in the log; the completion function looks at the block.
int ReadWorker(CDtuDevice* device, const CustomLines& customLines) {
    static_cast<void>(ReadDeviceParams(*device, customLines));
    device->ReportCompletion();
    return 0;
}

int WriteWorker(CDtuDevice* device, const CustomLines& customLines) {
    static_cast<void>(WriteDeviceParams(*device, customLines));
    device->ReportCompletion();
    return 0;
}
