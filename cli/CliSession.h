#pragma once

#include <atomic>
#include <string>

class CDtuDevice;
struct CliArgs;

// What every command that talks to a device shares: Ctrl-C, the handshake as
// the connect dialog runs it, and the device log on standard error.

// Set by an ending signal (Ctrl-C, SIGTERM, SIGHUP, ...); handshakes stop at
// their next cycle.
const std::atomic<bool>& StopRequested();

// The exit status after the ending signal: 128 + the signal (130 for Ctrl-C).
int StoppedStatus();

// An ending signal releases the open port (its exclusive flag and lock) and
// ends the program at once with StoppedStatus(), unless a handshake is
// running, which stops at its next cycle and lets its caller close the port
// and end. With `letRunningWorkFinish`, a first signal does not end the program
// itself: handshakes stop and the caller ends once the work already under way
// is done (a write is not cut off half-way). A second signal releases the
// ports and ends the program at once.
void InstallInterruptHandler(bool letRunningWorkFinish = false);

// The handshake as the connect dialog runs it: the power-up request in the
// device's log, then up to four attempts. kExitOk, kExitFailed, or
// StoppedStatus() after an ending signal.
int EnterConfigModeWithRetries(CDtuDevice& device);

// True when the device port ("DEVCOM") needs the handshake: it is exactly "串口1".
bool NeedsHandshake(const std::string& devicePort);

// Where the parameter set is kept: --params FILE, else the settings file's section "AT".
std::string ParamSetPath(const CliArgs& args);

// Loads the parameter set into the device's block, as `write --load` does:
// the file does not carry the SMS flag, so a loaded password is written as the
// SMS page would write it (flag on). 0, or -1 when the set cannot be loaded.
int LoadParamSet(const CliArgs& args, CDtuDevice& device);

// A log text as standard error shows it: "\r\n" becomes "\n".
std::string TerminalLogText(const char* text);
