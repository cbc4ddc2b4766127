// The device's log: device lines decoded from the device code page, UTF-8
// text, control characters made visible, and the one line that reports an
// unplugged adapter.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "device/ControlEscapes.h"
#include "device/DtuDevice.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kLogLineChars = 256;  // LogLine shows at most this many device bytes
constexpr const char* kLineBreak = "\r\n";

}  // namespace

// Every log line passes here on its way to the sink.
void CDtuDevice::EmitLog(std::string_view utf8) {
    if (!onLog) return;
    onLog(EscapeControls(utf8).c_str(), onLogContext);
}

void CDtuDevice::LogLine(const char* text) {
    if (!onLog) return;
    EmitLog(DeviceToUtf8(std::string_view(text, strnlen(text, kLogLineChars))) + kLineBreak);
}

void CDtuDevice::LogText(const std::string& text) {
    EmitLog(text);
    EmitLog(kLineBreak);
}

// An unplugged adapter is said once per open port, not once per command:
// every command that follows (custom lines, a version query) fails the same way.
bool CDtuDevice::ReportIfGone() {
    if (!line->DeviceGone()) return false;
    if (!goneReported) {
        goneReported = true;
        LogText(Text(TextId::kDeviceGoneLine) + "\n");
    }
    return true;
}

Result CDtuDevice::DeviceGoneResult() {
    return Result::Failure(Status::kDeviceGone, Text(TextId::kDeviceGone));
}

bool CDtuDevice::CheckDeviceGone() {
    InputWaiting();
    return ReportIfGone();
}
