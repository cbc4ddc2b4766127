#include "cli/CliSession.h"

#include <unistd.h>

#include <csignal>

#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/ParamFile.h"

namespace {

constexpr int kHandshakeAttempts = 4;
constexpr const char* kPowerUpRequest = "请将模块上电,以便可以进入配置模式...";
constexpr const char* kFirstDevicePort = "串口1";

std::atomic<bool> stopRequested{false};
std::atomic<int> handshakesRunning{0};
std::atomic<bool> finishRunningWork{false};

// Only async-signal-safe work here: flags, and _exit.
void OnInterrupt(int) {
    stopRequested = true;
    if (!finishRunningWork && handshakesRunning == 0) _exit(kExitStopped);
}

}  // namespace

const std::atomic<bool>& StopRequested() {
    return stopRequested;
}

void InstallInterruptHandler(bool letRunningWorkFinish) {
    finishRunningWork = letRunningWorkFinish;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int EnterConfigModeWithRetries(CDtuDevice& device) {
    device.LogText(kPowerUpRequest);
    ++handshakesRunning;
    bool entered = false;
    for (int attempt = 0; attempt < kHandshakeAttempts && !entered && !stopRequested; ++attempt)
        entered = device.EnterConfigMode(stopRequested) == 0;
    --handshakesRunning;
    if (stopRequested) return kExitStopped;
    return entered ? kExitOk : kExitFailed;
}

bool NeedsHandshake(const std::string& devicePort) {
    return devicePort == kFirstDevicePort;
}

std::string ParamSetPath(const CliArgs& args) {
    return args.params.value_or(SettingsFilePath());
}

int LoadParamSet(const CliArgs& args, CDtuDevice& device) {
    if (LoadParamFileFrom(device, ParamSetPath(args)) != 0) return -1;
    TakeSmsFlagFromPassword(device.Params());
    return 0;
}

std::string TerminalLogText(const char* text) {
    std::string line(text);
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    return line;
}
