#pragma once

#include "cli/CliOutcome.h"

struct CliArgs;

// Runs the command of `args` (parsed: its name is in the command table) as its
// table entry says: the settings, the parameter set, the session on the device.
Outcome RunCliCommand(const CliArgs& args);
