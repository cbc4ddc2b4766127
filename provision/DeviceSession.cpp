/*
 * Runs one device session. The port is opened, config mode is optionally entered by handshake, and
 * the caller's work runs only when that succeeded. The port is then closed.
 */
#include "provision/DeviceSession.h"

#include "device/DtuDevice.h"
#include "platform/Texts.h"

namespace {

// Counts handshakes in progress across threads, read through HandshakesRunning.
std::atomic<int> handshakesRunning{0};

}  // namespace

const std::atomic<int>& HandshakesRunning() {
    return handshakesRunning;
}

Result EnterConfigModeWithRetries(CDtuDevice& device, const std::atomic<bool>& stop) {
    device.LogText(Text(TextId::kPowerUpRequest));
    ++handshakesRunning;
    const bool entered = device.EnterConfigModeWithRetries(stop).ok();
    --handshakesRunning;
    // A stop request outranks the handshake's own result, so a stopped handshake reports kStopped
    // even if it entered.
    if (stop) return Result::Failure(Status::kStopped, Text(TextId::kCliStoppedBySignal));
    if (!entered) return Result::Failure(Status::kNoAnswer, Text(TextId::kCliHandshakeUnanswered));
    return Result::Ok();
}

Result RunSession(CDtuDevice& device, const std::string& port, const SessionSettings& settings,
                  const std::atomic<bool>& stop, const std::function<void(CDtuDevice&)>& work,
                  const std::function<void()>& onHandshake) {
    device.fastReplies = settings.fast;
    if (Result opened = device.OpenAndLog(port, settings.speed); !opened) return opened;
    if (settings.handshake && onHandshake) onHandshake();
    Result entered = settings.handshake ? EnterConfigModeWithRetries(device, stop) : Result::Ok();
    if (entered) work(device);
    // Reached on every path after a good open, whether or not the work ran.
    device.ClosePort();
    return entered;
}
