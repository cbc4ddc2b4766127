#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/Result.h"
#include "provision/DeviceSession.h"

class CDtuDevice;
struct CliArgs;
struct CliCommand;

// The one way quorvel-cli talks to a device: the settings checked and read
// once (PrepareSession), then per device a session (RunSession): the port
// opened, the handshake, the command's work, the port released; an ending
// signal stops it. Every command on a device and every port of `provision`
// runs through it.

// Set by an ending signal (Ctrl-C, SIGTERM, SIGHUP, ...); handshakes stop at
// their next cycle.
const std::atomic<bool>& StopRequested();

// The ending signal that set StopRequested() (SIGINT before any came).
int EndingSignal();

// An ending signal releases the open port (its exclusive flag and lock) and
// ends the program at once with 128 + the signal, unless a handshake is
// running, which stops at its next cycle and lets its caller close the port
// and end. With `letRunningWorkFinish`, a first signal does not end the program
// itself: handshakes stop and the caller ends once the work already under way
// is done (a write is not cut off half-way). A second signal releases the
// ports and ends the program at once.
void InstallInterruptHandler(bool letRunningWorkFinish = false);

// Unread, the device port and the restart switch would silently be empty: a
// settings file that cannot be read is said in the device's log and refused.
Result CheckSettingsFileAndLog(CDtuDevice& device);

// Reads the settings `command` runs with and, when it needs the parameter set,
// loads that into `device`'s block. A parameter set that cannot be loaded is
// refused before any port is touched (the log says why).
Result PrepareSession(const CliArgs& args, const CliCommand& command, CDtuDevice& device,
                      SessionSettings& settings);

// RunSession (provision/DeviceSession.h) stopped by an ending signal.
Result RunSession(CDtuDevice& device, const std::string& port, const SessionSettings& settings,
                  const std::function<void(CDtuDevice&)>& work);

// Where the parameter set is kept: --params FILE, else the settings file's section "AT".
std::string ParamSetPath(const CliArgs& args);

// A log text as standard error shows it: "\r\n" becomes "\n".
std::string TerminalLogText(const char* text);
