#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ParamTransfer.h"

// A run that stopped has said why in the log; one that completed ends with a
// line of its own, so that the log's last line tells how it went. The
// completion function looks at the block.
int ReadWorker(CDtuDevice* device, const CustomLines& customLines) {
    if (ReadDeviceParams(*device, customLines)) device->LogText(Text(TextId::kReadDone));
    device->ReportCompletion();
    return 0;
}

int WriteWorker(CDtuDevice* device, const CustomLines& customLines) {
    const bool restart = AutoRestartEnabled();
    if (WriteDeviceParams(*device, restart, customLines))
        device->LogText(Text(restart ? TextId::kWriteDoneRestarted : TextId::kWriteDone));
    device->ReportCompletion();
    return 0;
}
