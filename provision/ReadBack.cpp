/*
 * Reads a device back, compares it with a reference block, and renders the differences as the JSON
 * array the audit record uses.
 */
#include "provision/ReadBack.h"

#include "params/DeviceComparison.h"
#include "params/DtuParams.h"
#include "platform/JsonString.h"
#include "provision/DeviceSession.h"

Verification ReadAndCompare(CDtuDevice& device, const DtuParams& reference, bool handshakeFirst,
                            bool showSecrets, const std::atomic<bool>& stop) {
    Verification verification;
    // A handshake that fails or is stopped returns `read` false with no differences, exactly like
    // a read that did not finish; callers tell the two apart by the stop flag.
    if (handshakeFirst && !EnterConfigModeWithRetries(device, stop)) return verification;
    DeviceComparison comparison = CompareDeviceWith(device, reference, showSecrets);
    // `read` says only whether the read completed; the differences are kept as the comparison
    // found them.
    verification.read = comparison.read.ok();
    verification.differences = std::move(comparison.differences);
    return verification;
}

std::string DifferencesJson(const std::vector<ParamDifference>& differences) {
    std::string out = "[";
    for (const ParamDifference& d : differences) {
        // A comma goes before every object but the first, since the buffer is longer than "[" only
        // once an object was written; empty input gives "[]".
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
