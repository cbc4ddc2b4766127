// The device's log: device bytes shown one for one, UTF-8 text, and the one
// line that reports an unplugged adapter.

#include <cstring>

#include "device/DtuDevice.h"
#include "platform/FixedText.h"

namespace {

constexpr size_t kLogLineChars = 256;  // LogLine shows at most this many device bytes
constexpr size_t kUtf8BytesPerWidened = 2;
constexpr const char* kLineBreak = "\r\n";
constexpr const char* kDeviceGoneLine = "错误[005]:串口连接已断开...\n";

// A device byte becomes the character with the same code (0x80..0xFF become
// U+0080..U+00FF, no code page involved), written as UTF-8. Returns the length.
size_t WidenByte(unsigned char byte, char* out) {
    if (byte < 0x80) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    out[0] = static_cast<char>(0xC0 | (byte >> 6));
    out[1] = static_cast<char>(0x80 | (byte & 0x3F));
    return 2;
}

}  // namespace

void CDtuDevice::LogLine(const char* text) {
    if (!onLog) return;
    char widened[kLogLineChars * kUtf8BytesPerWidened + sizeof "\r\n"];
    const size_t count = strnlen(text, kLogLineChars);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) used += WidenByte(static_cast<unsigned char>(text[i]), widened + used);
    CopyText(widened + used, sizeof widened - used, kLineBreak);
    onLog(widened, onLogContext);
}

void CDtuDevice::LogText(const std::string& text) {
    if (!onLog) return;
    onLog(text.c_str(), onLogContext);
    onLog(kLineBreak, onLogContext);
}

// An unplugged adapter is said once per open port, not once per command:
// every command that follows (custom lines, a version query) fails the same way.
bool CDtuDevice::ReportIfGone() {
    if (!line->DeviceGone()) return false;
    if (!goneReported) {
        goneReported = true;
        LogText(kDeviceGoneLine);
    }
    return true;
}

bool CDtuDevice::CheckDeviceGone() {
    InputWaiting();
    return ReportIfGone();
}
