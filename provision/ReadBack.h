#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "params/ParamDiff.h"

class CDtuDevice;
struct DtuParams;

// A device read back and compared with a reference: the verification after a
// write, and `diff`.

struct Verification {
    bool read = false;  // the read ran to its end
    std::vector<ParamDifference> differences;
};

// Reads the device (into a block of its own) and compares it with `reference`. With
// `handshakeFirst`, the device has just been restarted by a write and takes
// commands only after the handshake: it is first brought into configuration
// mode again as `read` does (`stop` ends that handshake).
Verification ReadAndCompare(CDtuDevice& device, const DtuParams& reference, bool handshakeFirst,
                            bool showSecrets, const std::atomic<bool>& stop);

// The differences as a JSON array of {"field", "expected", "device"} objects.
std::string DifferencesJson(const std::vector<ParamDifference>& differences);
