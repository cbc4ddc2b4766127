#pragma once

#include "cli/CliOutcome.h"

struct CliArgs;

// quorvel-cli provision: one parameter set with per-unit identities written to
// several DTUs at once, one on each port, each verified and recorded in the
// audit file (the run: provision/ProvisionRun.h). Standard output and error
// are written a whole line at a time under one lock.
// kDone: all assigned units "ok"; kDiffers: a "mismatch" and no "failed";
// kFailed: any "failed"; kWrongCommandLine: a faulty manifest (no port
// touched); kStopped after Ctrl-C.
Outcome RunProvision(const CliArgs& args);
