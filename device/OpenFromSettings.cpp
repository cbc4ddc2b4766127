// Opening the link as the settings say, with the outcome in the log. Kept apart
// from the port operations: it needs the settings file and the port naming.

#include "device/DtuDevice.h"
#include "device/FileProblem.h"
#include "device/Settings.h"
#include "platform/Texts.h"

Result CDtuDevice::OpenFromSettings() {
    // An unreadable file would only show up as empty "COM" and "BDRT" values.
    if (Result readable = CheckSettingsFile(); !readable) {
        LogText(Text(TextId::kPortOpenFailed, {"", ""}));
        LogText(Text(TextId::kReason, {readable.message()}));
        return readable;
    }
    const PortSettings settings = LoadPortSettings();
    // A fresh install has no port yet: say how to choose one, not which key is empty.
    if (settings.port.empty()) {
        LogText("串口:, 波特率:" + settings.speedText + ", 打开失败");
        const std::string why = "还没有选择串口,请先点击\"配置串口\"选择PC的串口和波特率";
        LogText("原因:" + why);
        return Result::Failure(Status::kNotFound, why);
    }
    fastReplies = FastRepliesEnabled();
    return OpenAndLog(settings.port, settings.speedText);
}

Result CDtuDevice::OpenAndLog(const std::string& port, const std::string& speedText) {
    Result opened = OpenPort(port, ParseLeadingDecimal(speedText));
    LogText(Text(opened ? TextId::kPortOpened : TextId::kPortOpenFailed, {port, speedText}));
    if (opened) return opened;
    // Only the settings file leaves a value empty (the command line refuses
    // one): without that file, its absence is the reason.
    if (port.empty() || speedText.empty()) {
        if (Result exists = CheckSettingsFileExists(); !exists) opened = exists;
    }
    LogText(opened.message());
    return opened;
}
