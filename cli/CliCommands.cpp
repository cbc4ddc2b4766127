/*
 * Runs one parsed command in the stages its table entry asks for: the settings file and code page,
 * then the device log on standard error and the settings check, then either the command's own run
 * or one session. Each stage can end the run with kFailed before any port is opened.
 */
#include "cli/CliCommands.h"

#include <cstdio>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "cli/CliSession.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ProgramDevice.h"
#include "platform/Texts.h"

namespace {

// Every log line goes to stderr as the log pane would show it, "\r\n" as "\n".
void LogToStderr(const char* text, void*) {
    std::fputs(TerminalLogText(text).c_str(), stderr);
}

}  // namespace

Outcome RunCliCommand(const CliArgs& args) {
    // Relies on args.command being a table name; FindCliCommand returns nullptr for any other.
    const CliCommand& command = *FindCliCommand(args.command);
    if (command.readsSettings) {
        if (args.config) SetSettingsFile(*args.config);
        ApplyCodePageSetting();
    }
    if (!command.needsDevice) return command.run(args);

    CDtuDevice& device = *ProgramDevice();
    device.onLog = LogToStderr;
    if (!CheckSettingsFileAndLog(device)) return Outcome::kFailed;
    // Commands such as provision and modbus get the log and settings check but handle ports
    // themselves.
    if (command.run) return command.run(args);  // provision: a session per port

    InstallInterruptHandler();
    SessionSettings settings;
    if (!PrepareSession(args, command, device, settings)) return Outcome::kFailed;
    if (command.beforePort) {
        if (const Result ready = command.beforePort(args); !ready) {
            device.LogText(Text(TextId::kCliNothingSent, {ready.message()}));
            return Outcome::kFailed;
        }
    }
    Outcome outcome = Outcome::kDone;
    const Result session = RunSession(device, settings.port, settings, [&](CDtuDevice& opened) {
        outcome = command.runOnDevice(args, opened, settings);
    });
    // When opening or the handshake fails the work never runs, so the session's result decides the
    // outcome.
    return session ? outcome : OutcomeOf(session);
}
