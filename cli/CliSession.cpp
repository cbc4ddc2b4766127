#include "cli/CliSession.h"

#include <unistd.h>

#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/ParamFile.h"
#include "platform/EndingSignals.h"
#include "platform/SystemLine.h"

namespace {

constexpr int kHandshakeAttempts = 4;
constexpr const char* kPowerUpRequest = "请将模块上电,以便可以进入配置模式...";

std::atomic<bool> stopRequested{false};
std::atomic<int> endingSignal{SIGINT};
std::atomic<int> handshakesRunning{0};
std::atomic<bool> finishRunningWork{false};

constexpr char kFinishingNote[] =
    "quorvel-cli: stopping once the work under way is done; a second Ctrl-C ends at once\n";

// Only async-signal-safe work here: flags, write, the ports' release and
// _exit. The ports are released first so that the next run does not find them
// busy. A second signal always ends the program: the operator would rather
// have a half-written device than wait.
void OnEndingSignal(int signal) {
    endingSignal = signal;
    const bool again = stopRequested.exchange(true);
    if (!again && finishRunningWork) {
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, kFinishingNote, sizeof kFinishingNote - 1);
        return;
    }
    if (!again && handshakesRunning > 0) return;
    ReleaseHeldPort();
    _exit(kSignalExitBase + signal);
}

}  // namespace

const std::atomic<bool>& StopRequested() {
    return stopRequested;
}

int StoppedStatus() {
    return kSignalExitBase + endingSignal;
}

void InstallInterruptHandler(bool letRunningWorkFinish) {
    finishRunningWork = letRunningWorkFinish;
    CatchEndingSignals(OnEndingSignal);
}

int EnterConfigModeWithRetries(CDtuDevice& device) {
    device.LogText(kPowerUpRequest);
    ++handshakesRunning;
    bool entered = false;
    for (int attempt = 0; attempt < kHandshakeAttempts && !entered && !stopRequested; ++attempt)
        entered = device.EnterConfigMode(stopRequested) == 0;
    --handshakesRunning;
    if (stopRequested) return StoppedStatus();
    return entered ? kExitOk : kExitFailed;
}

bool NeedsHandshake(const std::string& devicePort) {
    return devicePort == kHandshakeDevicePort;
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
