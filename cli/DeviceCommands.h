#pragma once

#include "cli/CliOutcome.h"
#include "platform/Result.h"

class CDtuDevice;
struct CliArgs;
struct SessionSettings;

// The commands that work on one device, each run inside its session: the
// port is open and the handshake, when wanted, has succeeded.

Outcome RunConnect(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunRead(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunWrite(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunVersion(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunRestart(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunSend(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
// send's lines before the port is opened: one the device code page cannot
// hold fails the command, and no line is sent.
Result CheckSendLines(const CliArgs& args);
