/*
 * Streams the device's serial output to standard output as timed lines until interrupted, until an
 * awaited text appears or until a time limit passes, and parses that limit from seconds.
 */
#include "cli/MonitorCommand.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "device/DtuDevice.h"
#include "device/SerialMonitor.h"
#include "platform/Clock.h"

namespace {

constexpr double kMaxSeconds = 1e7;  // about 115 days: far beyond any wait, far within 64 bits of ms

bool Print(const std::string& text) {
    return std::fputs(text.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF &&
           std::fflush(stdout) == 0;
}

}  // namespace

bool ParseMonitorSeconds(const std::string& text, uint64_t& ms) {
    double seconds = 0;
    const auto [end, failure] =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    if (failure != std::errc() || end != text.data() + text.size() || !(seconds > 0) || seconds > kMaxSeconds)
        return false;
    // Rounds to the nearest millisecond: "2.5" gives 2500, while "0.0004" rounds to 0 and is
    // refused; the fixed format refuses exponents such as "1e3".
    ms = static_cast<uint64_t>(seconds * 1000 + 0.5);
    return ms > 0;
}

Outcome RunMonitor(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    const MonitorView view = args.hex ? MonitorView::kHex : MonitorView::kText;
    Clock& clock = device.TheClock();
    const uint64_t endMs = args.monitorForMs ? clock.NowMs() + *args.monitorForMs : 0;
    SerialMonitor monitor(device);
    std::vector<MonitorLine> fresh;
    while (!StopRequested()) {
        fresh.clear();
        const Result polled = monitor.Wait(fresh);
        for (const MonitorLine& line : fresh) {
            // Lines from a failed poll are still printed before the failure is returned, and the
            // awaited text is matched against the text view even when hex is shown.
            if (!Print(MonitorLineWithTime(line, view, monitor.TimeBase()))) return Outcome::kFailed;
            if (args.until &&
                MonitorLineText(line, MonitorView::kText).find(*args.until) != std::string::npos)
                return Outcome::kDone;
        }
        if (!polled) return Outcome::kFailed;  // the device has said why (the 005 line)
        if (args.monitorForMs && clock.NowMs() >= endMs)
            return args.until ? Outcome::kDiffers : Outcome::kDone;
    }
    return Outcome::kStopped;
}
