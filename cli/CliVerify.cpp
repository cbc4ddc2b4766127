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

Verification ReadAndCompare(CDtuDevice& device, const DtuParams& reference, bool handshakeFirst,
                            bool showSecrets) {
    Verification verification;
    if (handshakeFirst && !EnterConfigModeWithRetries(device)) return verification;
    DeviceComparison comparison = CompareDeviceWith(device, reference, showSecrets);
    verification.read = comparison.read.ok();
    verification.differences = std::move(comparison.differences);
    return verification;
}

std::string DifferencesJson(const std::vector<ParamDifference>& differences) {
    std::string out = "[";
    for (const ParamDifference& d : differences) {
        if (out.size() > 1) out += ',';
        out += "{\"field\":";
        AppendJsonString(out, d.field);
        out += ",\"expected\":";
        AppendJsonString(out, d.expected);
        out += ",\"device\":";
        AppendJsonString(out, d.device);
        out += '}';
    }
    return out + "]";
}

Outcome RunDiff(const CliArgs& args, CDtuDevice& device, const SessionSettings&) {
    const DtuParams reference = device.Params();
    const Verification verification = ReadAndCompare(device, reference, false, args.showSecrets);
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
        ReadAndCompare(device, written, settings.handshakeAfterRestart, args.showSecrets);
    PrintDifferences(verification.differences);
    return VerdictOf(verification);
}
