#pragma once

#include "cli/CliOutcome.h"

struct CliArgs;

// quorvel-cli provision: one parameter set with per-unit identities written to
// several DTUs at once, one on each port, each verified and recorded in the
// audit file.
//
// Each port runs on a thread of its own with a device of its own (termios
// line, block, log sink): ports share nothing but the read-only parameter set,
// the audit file and standard output, both written a whole line at a time
// under one lock. One port's failure or time-out never stops or slows another.
// kDone: all assigned units "ok"; kDiffers: a "mismatch" and no "failed";
// kFailed: any "failed"; kWrongCommandLine: a faulty manifest (no port
// touched); kStopped after Ctrl-C.
Outcome RunProvision(const CliArgs& args);
