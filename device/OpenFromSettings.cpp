// Opening the link as the settings say, with the outcome in the log. Kept apart
// from the port operations: it needs the settings file and the port naming.

#include "device/DtuDevice.h"
#include "device/FileProblem.h"
#include "device/OpenFailure.h"
#include "device/Settings.h"

int CDtuDevice::OpenFromSettings() {
    // An unreadable file would only show up as empty "COM" and "BDRT" values.
    if (const std::string problem = SettingsFileProblem(); !problem.empty()) {
        LogText("串口:, 波特率:, 打开失败");
        LogText("原因:" + problem);
        return -1;
    }
    const PortSettings settings = LoadPortSettings();
    fastReplies = FastRepliesEnabled();
    return OpenAndLog(settings.port, settings.speedText);
}

int CDtuDevice::OpenAndLog(const std::string& port, const std::string& speedText) {
    const int result = OpenPort(port, ParseLeadingDecimal(speedText));
    LogText("串口:" + port + ", 波特率:" + speedText + ", " + (result == 0 ? "打开成功" : "打开失败"));
    if (result != 0) {
        const std::string reason = line->OpenFailureReason();
        LogText(reason.empty() ? DescribeOpenFailure(lastOpenError, port) : reason);
    }
    return result;
}
