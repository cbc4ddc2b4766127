// The configuration-mode handshake. While the user powers the DTU up, the PC
// sends the byte 0xAA about every 10 ms; a DTU that sees it while starting
// enters configuration mode and answers "+++":
//
//   PC:   AA    AA    AA    AA    AA ...
//   DTU:     (boot noise)      + +     +
//
// Received bytes accumulate in one area, so a "+++" split over several cycles
// is still found. The area is searched as zero-terminated text: a zero byte
// received before the answer hides it, and the device must answer within the
// first 511 bytes it sends.

#include <cstring>

#include "device/DtuDevice.h"
#include "platform/Clock.h"
#include "platform/Texts.h"
#include "platform/UiHooks.h"

namespace {

constexpr int kHandshakeCycles = 6001;  // cycles 0 to 6000: about a minute
constexpr size_t kHandshakeAreaSize = 512;
constexpr uint32_t kHandshakeCycleMs = 10;
constexpr uint8_t kWakeByte = 0xAA;

bool HoldsAnswer(const char* area) {
    return std::strstr(area, "+++") != nullptr;
}

// Sleeps to the next cycle's deadline rather than a fixed 10 ms, so the cycle's
// own work and late wake-ups on a busy PC do not stretch the pace. A cycle that
// is late by a whole period or more starts a new schedule one period from now
// instead of sending a burst of wake bytes to catch up.
void SleepUntilNextCycle(Clock& clock, uint64_t& nextCycleAt) {
    nextCycleAt += kHandshakeCycleMs;
    const uint64_t now = clock.NowMs();
    if (now < nextCycleAt) {
        clock.SleepMs(static_cast<uint32_t>(nextCycleAt - now));
    } else if (now - nextCycleAt >= kHandshakeCycleMs) {
        nextCycleAt = now + kHandshakeCycleMs;
        clock.SleepMs(kHandshakeCycleMs);
    }
}

}  // namespace

Result CDtuDevice::EnterConfigMode(const std::atomic<bool>& stop) {
    // Each cycle's write would otherwise show "串口没有打开", 6001 times.
    if (!IsOpen()) {
        ShowErrorBox(Text(TextId::kPortNotOpen).c_str());
        return Result::Failure(Status::kFailed, Text(TextId::kPortNotOpen));
    }
    Purge(kPurgeTx);
    Purge(kPurgeRx);

    char area[kHandshakeAreaSize] = {};
    size_t held = 0;
    uint64_t nextCycleAt = clock.NowMs();
    for (int cycle = 0; cycle < kHandshakeCycles; ++cycle) {
        if (stop.load()) return Result::Failure(Status::kStopped, Text(TextId::kHandshakeStopped));
        if (ReportIfGone()) return DeviceGoneResult();
        WriteBytes(&kWakeByte, 1);
        const size_t waiting = InputWaiting();
        // The area's last byte stays zero, so it always reads as terminated text.
        if (held + waiting > kHandshakeAreaSize - 1) break;
        if (waiting > 0) {
            ReadBytes(reinterpret_cast<uint8_t*>(area + held), waiting);
            held += waiting;
        }
        if (HoldsAnswer(area)) break;
        SleepUntilNextCycle(clock, nextCycleAt);
    }

    if (!HoldsAnswer(area)) {
        LogText(Text(TextId::kHandshakeTimedOut));
        return Result::Failure(Status::kTimedOut, Text(TextId::kHandshakeTimedOut));
    }
    configMode = 1;
    LogText(Text(TextId::kConfigModeEntered));
    Purge(kPurgeRx);
    Purge(kPurgeTx);
    return Result::Ok();
}

Result CDtuDevice::EnterConfigModeWithRetries(const std::atomic<bool>& stop) {
    Result entered = Result::Failure(Status::kStopped, Text(TextId::kHandshakeStopped));
    for (int attempt = 0; attempt < kHandshakeAttempts && !stop.load(); ++attempt) {
        entered = EnterConfigMode(stop);
        if (entered) break;
    }
    if (stop.load()) return Result::Failure(Status::kStopped, Text(TextId::kHandshakeStopped));
    return entered;
}
