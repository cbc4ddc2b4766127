#pragma once

#include <string>
#include <vector>

#include "cli/CliOutcome.h"
#include "params/ParamDiff.h"

class CDtuDevice;
struct CliArgs;
struct DtuParams;
struct SessionSettings;

// diff and write --verify: the device read and compared with a reference.

struct Verification {
    bool read = false;  // the read ran to its end
    std::vector<ParamDifference> differences;
};

// Reads the device (into a block of its own) and compares it with `reference`. With
// `handshakeFirst`, the device has just been restarted by a write and takes
// commands only after the handshake: it is first brought into configuration
// mode again as `read` does.
Verification ReadAndCompare(CDtuDevice& device, const DtuParams& reference, bool handshakeFirst,
                            bool showSecrets);

// The differences as a JSON array of {"field", "expected", "device"} objects.
std::string DifferencesJson(const std::vector<ParamDifference>& differences);

// `diff` (the reference is the parameter set, already in the device's block)
// and `write --verify` (the write has not run yet). Print the differences on
// standard output.
Outcome RunDiff(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
Outcome RunWriteVerify(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings);
