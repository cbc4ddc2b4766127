#pragma once

#include "cli/CliArgs.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDiffers = 3;  // diff, write --verify, provision: fields differ

// Runs the command of `args` against the device and returns the exit status.
int RunCliCommand(const CliArgs& args);
