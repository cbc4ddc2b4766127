#include "cli/CliSession.h"

#include <unistd.h>

#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "device/DtuDevice.h"
#include "device/FileProblem.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/ParamFile.h"
#include "platform/EndingSignals.h"
#include "platform/SystemLine.h"
#include "platform/Texts.h"

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> endingSignal{SIGINT};
std::atomic<int> handshakesRunning{0};
std::atomic<bool> finishRunningWork{false};

// Taken from the catalogue before the handler is installed: the handler
// itself may only write it.
std::string finishingNote;

// Only async-signal-safe work here: flags, write, the ports' release and
// _exit. The ports are released first so that the next run does not find them
// busy. A second signal always ends the program: the operator would rather
// have a half-written device than wait.
void OnEndingSignal(int signal) {
    endingSignal = signal;
    const bool again = stopRequested.exchange(true);
    if (!again && finishRunningWork) {
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, finishingNote.data(), finishingNote.size());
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

int EndingSignal() {
    return endingSignal;
}

void InstallInterruptHandler(bool letRunningWorkFinish) {
    finishingNote = Text(TextId::kCliFinishingNote);
    finishRunningWork = letRunningWorkFinish;
    CatchEndingSignals(OnEndingSignal);
}

Result CheckSettingsFileAndLog(CDtuDevice& device) {
    Result readable = CheckSettingsFile();
    if (!readable) device.LogText(Text(TextId::kCliSettingsError, {readable.message()}));
    return readable;
}

Result PrepareSession(const CliArgs& args, const CliCommand& command, CDtuDevice& device,
                      SessionSettings& settings) {
    const bool needsParamSet = command.paramSet == ParamSetNeed::kAlways ||
                               (command.paramSet == ParamSetNeed::kWithLoad && args.load);
    if (needsParamSet) {
        if (Result loaded = LoadParamFileFrom(device, ParamSetPath(args)); !loaded) return loaded;
        // The file does not carry the SMS flag: a loaded password is written
        // as the SMS page would write it (flag on).
        TakeSmsFlagFromPassword(device.Params());
    }
    const PortSettings stored = LoadPortSettings();
    settings.port = args.port.value_or(stored.port);
    settings.speed = args.baud.value_or(stored.speedText);
    const bool deviceWantsHandshake = NeedsHandshake(stored.devicePort);
    settings.handshake = command.handshake == Handshake::kAlways ||
                         (command.handshake == Handshake::kPerDevicePort && deviceWantsHandshake);
    settings.restart = AutoRestartEnabled();
    settings.handshakeAfterRestart = settings.restart && deviceWantsHandshake;
    settings.fast = args.fast || FastRepliesEnabled();
    return Result::Ok();
}

Result RunSession(CDtuDevice& device, const std::string& port, const SessionSettings& settings,
                  const std::function<void(CDtuDevice&)>& work) {
    device.fastReplies = settings.fast;
    if (Result opened = device.OpenAndLog(port, settings.speed); !opened) return opened;
    Result entered = settings.handshake ? EnterConfigModeWithRetries(device) : Result::Ok();
    if (entered) work(device);
    device.ClosePort();
    return entered;
}

Result EnterConfigModeWithRetries(CDtuDevice& device) {
    device.LogText(Text(TextId::kPowerUpRequest));
    ++handshakesRunning;
    const bool entered = device.EnterConfigModeWithRetries(stopRequested).ok();
    --handshakesRunning;
    if (stopRequested) return Result::Failure(Status::kStopped, Text(TextId::kCliStoppedBySignal));
    if (!entered) return Result::Failure(Status::kNoAnswer, Text(TextId::kCliHandshakeUnanswered));
    return Result::Ok();
}

std::string ParamSetPath(const CliArgs& args) {
    return args.params.value_or(SettingsFilePath());
}

std::string TerminalLogText(const char* text) {
    std::string line(text);
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    return line;
}
