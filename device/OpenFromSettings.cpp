// Opening the link as the settings say, with the outcome in the log. Kept apart
// from the port operations: it needs the settings file and the port naming.

#include "device/DtuDevice.h"
#include "device/OpenFailure.h"
#include "device/Settings.h"

int CDtuDevice::OpenFromSettings() {
    const PortSettings settings = LoadPortSettings();
    fastReplies = FastRepliesEnabled();
    return OpenAndLog(settings.port, settings.speedText);
}

int CDtuDevice::OpenAndLog(const std::string& port, const std::string& speedText) {
    const int result = OpenPort(port, ParseLeadingDecimal(speedText));
    LogText("串口:" + port + ", 波特率:" + speedText + ", " + (result == 0 ? "打开成功" : "打开失败"));
    if (result != 0) LogText(DescribeOpenFailure(lastOpenError, port));
    return result;
}
