#include "cli/CliCommands.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandAnswer.h"
#include "cli/ParamsJson.h"
#include "device/DtuDevice.h"
#include "device/FreeCommandLine.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"

namespace {

constexpr int kHandshakeAttempts = 4;
constexpr const char* kPowerUpRequest = "请将模块上电,以便可以进入配置模式...";
constexpr const char* kFirstDevicePort = "串口1";

std::atomic<bool> stopRequested{false};
std::atomic<bool> handshakeRunning{false};

// Ctrl-C: a running handshake stops at its next cycle; anything else ends at once.
void OnInterrupt(int) {
    stopRequested = true;
    if (!handshakeRunning) _exit(kExitStopped);
}

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

// Every log line goes to stderr as the log pane would show it, "\r\n" as "\n".
void LogToStderr(const char* text, void*) {
    std::string line(text);
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    std::fputs(line.c_str(), stderr);
}

// The handshake as the connect dialog runs it: up to four attempts.
int EnterConfigModeWithRetries(CDtuDevice& device) {
    std::fprintf(stderr, "%s\n", kPowerUpRequest);
    handshakeRunning = true;
    bool entered = false;
    for (int attempt = 0; attempt < kHandshakeAttempts && !entered && !stopRequested; ++attempt)
        entered = device.EnterConfigMode(stopRequested) == 0;
    handshakeRunning = false;
    if (stopRequested) return kExitStopped;
    return entered ? kExitOk : kExitFailed;
}

// Sends one free command line as the custom command page does and prints its
// answer on a line of its own (flushed: a script may act on each at once).
int SendLine(CDtuDevice& device, const std::string& line, bool showSecrets) {
    const std::string command = FreeCommandLine(line);
    if (command.empty()) return kExitOk;
    char reply[CDtuDevice::kReplySize];
    device.SendCommand(command.c_str(), reply);
    if (device.DeviceGone()) return kExitFailed;
    std::printf("%s\n", CommandAnswer(command, reply, showSecrets).c_str());
    std::fflush(stdout);
    return kExitOk;
}

// Where `read --save` and `write --load` keep the parameter set: --params
// FILE, else the settings file's section "AT".
std::string ParamSetPath(const CliArgs& args) {
    return args.params.value_or(SettingsFilePath());
}

int RunOnDevice(const CliArgs& args, CDtuDevice& device) {
    if (args.command == "version") return SendLine(device, "AT$VERSION?", args.showSecrets);
    if (args.command == "restart") {
        device.RestartDevice();
        return device.DeviceGone() ? kExitFailed : kExitOk;
    }
    if (args.command == "send") {
        for (const std::string& line : args.lines)
            if (SendLine(device, line, args.showSecrets) != kExitOk) return kExitFailed;
        return kExitOk;
    }
    if (args.command == "read") {
        if (ReadDeviceParams(device) != RunOutcome::Completed) return kExitFailed;
        if (args.json) std::printf("%s\n", ParamsToJson(device.Params(), args.showSecrets).c_str());
        if (args.save && SaveParamFileTo(device, ParamSetPath(args)) != 0) return kExitFailed;
        return kExitOk;
    }
    if (args.command == "write")
        return WriteDeviceParams(device) == RunOutcome::Completed ? kExitOk : kExitFailed;
    return kExitOk;  // connect: the handshake was the whole command
}

// The parameter set for `write --load`. The file does not carry the SMS flag; without a page to derive it, a
// loaded password is written as the SMS page would write it.
int LoadParamSet(const CliArgs& args, CDtuDevice& device) {
    if (LoadParamFileFrom(device, ParamSetPath(args)) != 0) return -1;
    DtuParams& params = device.Params();
    params.smsAuthEnabled = params.smsPassword[0] ? '1' : '0';
    return 0;
}

int ListPorts() {
    std::vector<std::string> ports;
    CDtuDevice::EnumerateSerialPorts(ports);
    for (const std::string& port : ports) std::printf("%s\n", port.c_str());
    return kExitOk;
}

}  // namespace

int RunCliCommand(const CliArgs& args) {
    if (args.config) SetSettingsFile(*args.config);
    ApplyCodePageSetting();
    if (args.command == "ports") return ListPorts();

    InstallInterruptHandler();
    CDtuDevice& device = *CDtuDevice::Instance();
    device.onLog = LogToStderr;
    // A parameter set that cannot be loaded is refused before the port is touched.
    if (args.command == "write" && args.load && LoadParamSet(args, device) != 0) return kExitFailed;

    const PortSettings settings = LoadPortSettings();
    const std::string port = args.port.value_or(settings.port);
    const std::string speed = args.baud.value_or(settings.speedText);
    if (device.OpenAndLog(port, speed) != 0) return kExitFailed;

    int status = kExitOk;
    if (args.command == "connect" || settings.devicePort == kFirstDevicePort)
        status = EnterConfigModeWithRetries(device);
    if (status == kExitOk) status = RunOnDevice(args, device);
    device.ClosePort();
    return status;
}
