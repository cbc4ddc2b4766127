/*
 * Frames raw port bytes into monitor lines and renders them as text or hex with a local time of
 * day. LineFramer::Take stamps a line at its first byte and closes it at "\n" or kMaxLineBytes.
 * Flush hands out a stalled partial line, so bytes reach `done` in the order they arrived.
 */
#include "device/MonitorLine.h"

#include <cstdio>

#include "device/ControlEscapes.h"
#include "platform/CodePage.h"
#include "platform/LocalTime.h"

namespace {

constexpr char kSentPrefix[] = "CMD->";

std::string_view WithoutLineEnd(std::string_view bytes) {
    // Strips one "\n" and then one "\r", so "\r\n", "\n" and a lone trailing "\r" are all dropped.
    if (!bytes.empty() && bytes.back() == '\n') bytes.remove_suffix(1);
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    return bytes;
}

std::string HexPairs(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!hex.empty()) hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace

std::string MonitorLineText(const MonitorLine& line, MonitorView view) {
    const std::string shown = view == MonitorView::kHex
                                  ? HexPairs(line.bytes)
                                  : EscapeControls(DeviceToUtf8(WithoutLineEnd(line.bytes)));
    return line.sent ? kSentPrefix + shown : shown;
}

std::string TimeOfDayText(uint64_t msOfDay) {
    // The value wraps to one day first. For example, 3723004 is 3723 s and prints as
    // "01:02:03.004".
    msOfDay %= kMsPerDay;
    const uint64_t seconds = msOfDay / 1000;
    char text[sizeof "HH:MM:SS.mmm"];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60),
                  static_cast<unsigned>(msOfDay % 1000));
    return text;
}

uint64_t MonitorTimeBase::MsOfDay(uint64_t atMs) const {
    // Offset from the base, then wrapped. With base 23:59:59.000 (86399000) at clock 5000, a line
    // at 7500 gives 86401500 % 86400000 = 1500, shown as "00:00:01.500".
    return (msOfDay + (atMs - clockMs)) % kMsPerDay;
}

std::string MonitorLineWithTime(const MonitorLine& line, MonitorView view, const MonitorTimeBase& base) {
    return TimeOfDayText(base.MsOfDay(line.atMs)) + ' ' + MonitorLineText(line, view);
}

void LineFramer::Take(std::string_view bytes, uint64_t nowMs, std::vector<MonitorLine>& done) {
    for (const char c : bytes) {
        if (partial.bytes.empty()) partial.atMs = nowMs;
        partial.bytes += c;
        if (c == '\n' || partial.bytes.size() >= kMaxLineBytes) {
            done.push_back(std::move(partial));
            partial = MonitorLine{};
        }
    }
    // Quiet is measured from the last call that brought bytes, not from the partial line's first
    // byte.
    if (!bytes.empty()) lastByteMs = nowMs;
}

void LineFramer::Flush(uint64_t nowMs, std::vector<MonitorLine>& done, bool always) {
    if (partial.bytes.empty()) return;
    if (!always && nowMs - lastByteMs < kQuietMs) return;
    done.push_back(std::move(partial));
    partial = MonitorLine{};
}
