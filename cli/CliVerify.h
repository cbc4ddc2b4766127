#pragma once

#include <string>
#include <vector>

#include "cli/CliOutcome.h"
#include "provision/ReadBack.h"

class CDtuDevice;
struct CliArgs;
struct DtuParams;
struct SessionSettings;

// diff and write --verify: the device read and compared with a reference.

// `diff` (the reference is the parameter set, already in the device's block)
// and `write --verify` (the write has not run yet). Print the differences on
// standard output.
Outcome RunDiff(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunWriteVerify(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
