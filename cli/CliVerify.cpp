#include "cli/CliVerify.h"

#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "cli/ParamsJson.h"
#include "device/ControlEscapes.h"
#include "device/DtuDevice.h"
#include "params/DeviceComparison.h"
#include "params/DtuParams.h"
#include "params/ParamTransfer.h"

namespace {

// One line per field, "FIELD: REFERENCE -> DEVICE"; nothing when all are equal.
// The values are shown as the log shows them: a device's bytes must not drive
// the terminal.
void PrintDifferences(const std::vector<ParamDifference>& differences) {
    for (const ParamDifference& d : differences)
        std::printf("%s: %s -> %s\n", d.field.c_str(), EscapeControls(d.expected).c_str(),
                    EscapeControls(d.device).c_str());
}

Outcome VerdictOf(const Verification& verification) {
    if (!verification.read) return Outcome::kFailed;
    return verification.differences.empty() ? Outcome::kDone : Outcome::kDiffers;
}

}  // namespace

Outcome RunDiff(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    const DtuParams reference = device.Params();
    const Verification verification =
        ReadAndCompare(device, reference, false, args.showSecrets, StopRequested());
    if (!verification.read) return Outcome::kFailed;
    if (args.json) {
        std::printf("{\"equal\":%s,\"differences\":%s}\n",
                    verification.differences.empty() ? "true" : "false",
                    DifferencesJson(verification.differences).c_str());
    } else {
        PrintDifferences(verification.differences);
    }
    return VerdictOf(verification);
}

// The block as written is the reference: the writer also settles which extra
// channels are in use.
Outcome RunWriteVerify(const CliArgs& args, CDtuDevice& device, const SessionSettings& settings) {
    if (!WriteDeviceParams(device)) return Outcome::kFailed;
    const DtuParams written = device.Params();
    const Verification verification =
        ReadAndCompare(device, written, settings.handshakeAfterRestart, args.showSecrets, StopRequested());
    PrintDifferences(verification.differences);
    return VerdictOf(verification);
}
