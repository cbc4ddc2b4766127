#include "cli/CliCommands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliSession.h"
#include "cli/CliVerify.h"
#include "cli/CommandAnswer.h"
#include "cli/ModbusCommand.h"
#include "cli/ParamsJson.h"
#include "cli/PortsCommand.h"
#include "cli/Provision.h"
#include "device/DtuDevice.h"
#include "device/FileProblem.h"
#include "device/FreeCommandLine.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"

namespace {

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
    if (args.command == "write" && args.verify) return RunWriteVerify(args, device);
    if (args.command == "write")
        return WriteDeviceParams(device) == RunOutcome::Completed ? kExitOk : kExitFailed;
    if (args.command == "diff") return RunDiff(args, device);
    return kExitOk;  // connect: the handshake was the whole command
}

// Every log line goes to stderr as the log pane would show it, "\r\n" as "\n".
void LogToStderr(const char* text, void*) {
    std::fputs(TerminalLogText(text).c_str(), stderr);
}

}  // namespace

int RunCliCommand(const CliArgs& args) {
    if (args.config) SetSettingsFile(*args.config);
    ApplyCodePageSetting();
    if (args.command == "ports")
        return RunPortsCommand(args.json       ? PortsFormat::Json
                               : args.longList ? PortsFormat::Long
                                               : PortsFormat::Names);

    CDtuDevice& device = *CDtuDevice::Instance();
    device.onLog = LogToStderr;
    // Unread, the device port and the restart switch would silently be empty.
    if (const std::string problem = SettingsFileProblem(); !problem.empty()) {
        device.LogText("错误:" + problem);
        return kExitFailed;
    }
    if (args.command == "provision") return RunProvision(args);

    InstallInterruptHandler();
    if (args.command == "modbus") return RunModbusCommand(args);
    // A parameter set that cannot be loaded is refused before the port is touched.
    if (((args.command == "write" && args.load) || args.command == "diff") && LoadParamSet(args, device) != 0)
        return kExitFailed;
    device.fastReplies = args.fast || FastRepliesEnabled();

    const PortSettings settings = LoadPortSettings();
    const std::string port = args.port.value_or(settings.port);
    const std::string speed = args.baud.value_or(settings.speedText);
    if (device.OpenAndLog(port, speed) != 0) return kExitFailed;

    int status = kExitOk;
    if (args.command == "connect" || NeedsHandshake(settings.devicePort))
        status = EnterConfigModeWithRetries(device);
    if (status == kExitOk) status = RunOnDevice(args, device);
    device.ClosePort();
    return status;
}
