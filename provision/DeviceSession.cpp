#include "provision/DeviceSession.h"

#include "device/DtuDevice.h"

namespace {

constexpr int kHandshakeAttempts = 4;
constexpr const char* kPowerUpRequest = "请将模块上电,以便可以进入配置模式...";

std::atomic<int> handshakesRunning{0};

}  // namespace

const std::atomic<int>& HandshakesRunning() {
    return handshakesRunning;
}

Result EnterConfigModeWithRetries(CDtuDevice& device, const std::atomic<bool>& stop) {
    device.LogText(kPowerUpRequest);
    ++handshakesRunning;
    bool entered = false;
    for (int attempt = 0; attempt < kHandshakeAttempts && !entered && !stop; ++attempt)
        entered = device.EnterConfigMode(stop).ok();
    --handshakesRunning;
    if (stop) return Result::Failure(Status::kStopped, "stopped by a signal");
    if (!entered) return Result::Failure(Status::kNoAnswer, "the device did not answer the handshake");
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
    device.ClosePort();
    return entered;
}
