#include "cli/DeviceCommands.h"

#include <cstdio>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "cli/CliVerify.h"
#include "cli/CommandAnswer.h"
#include "cli/ParamsJson.h"
#include "device/DtuDevice.h"
#include "device/FreeCommandLine.h"
#include "device/VersionQuery.h"
#include "params/DtuParams.h"
#include "params/ParamFile.h"
#include "params/ParamTransfer.h"

namespace {

// Prints the answer to `command` on a line of its own (flushed: a script may
// act on each at once), whatever it is; fails when the adapter went away or
// the command did not go out whole (it has no answer then).
Outcome PrintAnswer(CDtuDevice& device, const std::string& command, const Result& sent, const char* reply,
                    bool showSecrets) {
    if (device.DeviceGone() || sent.status() == Status::kPartlySent) return Outcome::kFailed;
    std::printf("%s\n", CommandAnswer(command, reply, showSecrets).c_str());
    std::fflush(stdout);
    return Outcome::kDone;
}

// Sends one free command line as the custom command page does.
Outcome SendLine(CDtuDevice& device, const std::string& line, bool showSecrets) {
    const std::string command = FreeCommandLine(line);
    if (command.empty()) return Outcome::kDone;
    char reply[CDtuDevice::kReplySize];
    const Result sent = device.SendCommand(command.c_str(), reply);
    return PrintAnswer(device, command, sent, reply, showSecrets);
}

}  // namespace

// The handshake was the whole command.
Outcome RunConnect(const CliArgs&, CDtuDevice&, const SessionSettings&) {
    return Outcome::kDone;
}

Outcome RunRead(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    if (!ReadDeviceParams(device)) return Outcome::kFailed;
    if (args.json) std::printf("%s\n", ParamsToJson(device.Params(), args.showSecrets).c_str());
    if (args.save && !SaveParamFileTo(device, ParamSetPath(args))) return Outcome::kFailed;
    return Outcome::kDone;
}

Outcome RunWrite(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings) {
    if (args.verify) return RunWriteVerify(args, device, settings);
    return WriteDeviceParams(device) ? Outcome::kDone : Outcome::kFailed;
}

Outcome RunVersion(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    char reply[CDtuDevice::kReplySize];
    const Result sent = QueryVersion(device, reply);
    return PrintAnswer(device, kVersionQuery, sent, reply, args.showSecrets);
}

Outcome RunRestart(const CliArgs&, CDtuDevice& device, const SessionSettings&) {
    const Result restarted = device.RestartDevice();
    return restarted && !device.DeviceGone() ? Outcome::kDone : Outcome::kFailed;
}

Result CheckSendLines(const CliArgs& args) {
    for (const std::string& line : args.lines)
        if (Result sendable = CheckFreeCommandLine(line); !sendable) return sendable;
    return Result::Ok();
}

Outcome RunSend(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    for (const std::string& line : args.lines)
        if (SendLine(device, line, args.showSecrets) != Outcome::kDone) return Outcome::kFailed;
    return Outcome::kDone;
}
