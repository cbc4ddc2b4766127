#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ParamTransfer.h"

// A run that stopped has said why in the log; one that completed ends with a
// line of its own, so that the log's last line tells how it went. The
// completion function looks at the block.
int ReadWorker(CDtuDevice* device) {
    if (ReadDeviceParams(*device)) device->LogText("读取设备参数完成");
    device->ReportCompletion();
    return 0;
}

int WriteWorker(CDtuDevice* device) {
    const bool restart = AutoRestartEnabled();
    if (WriteDeviceParams(*device, restart))
        device->LogText(restart ? "写入设备参数完成,已发送重启命令" : "写入设备参数完成");
    device->ReportCompletion();
    return 0;
}
