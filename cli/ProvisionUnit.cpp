/*
 * Carries out one unit on one port. It builds the unit's parameter block from the shared set, runs
 * a session on the port, writes, and optionally reads back and compares. It then turns the outcome
 * into an Attempt and a one-line JSON audit record. A writer error, a session error or an
 * exception ends as that unit's Attempt with an error text and leaves the other ports alone.
 */
#include "cli/ProvisionUnit.h"

#include <exception>

#include "cli/AuditLog.h"
#include "cli/CliVerify.h"
#include "cli/Manifest.h"
#include "cli/ParamsJson.h"
#include "cli/ProvisionOutput.h"
#include "device/DtuDevice.h"
#include "device/VersionQuery.h"
#include "params/DeviceComparison.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/PortLine.h"

namespace {

// By the writer's statuses (params/ParamTransfer.h).
const char* WriteFailure(const Result& written) {
    // Maps the writer's status to an error text; any other status gets the generic text.
    switch (written.status()) {
        case Status::kDeviceGone:
            return "the serial adapter was unplugged during the write";
        case Status::kRefused:
            return "the device did not accept the serial settings (错误[002])";
        case Status::kNoAnswer:
            return "the device did not answer every setting with OK (错误[002])";
        default:
            return "a command of the write failed";
    }
}

// The unit's device, open and in configuration mode: its version noted,
// written, restarted per "RESETDEV" and read back.
Attempt WriteAndVerify(CDtuDevice& device, const RunSettings& run) {
    Attempt attempt;
    // Read before writing, so the Attempt names the version even when the write then fails.
    attempt.version = DeviceVersion(device);
    const Result written = WriteDeviceParams(device, run.session.restart);
    if (!written) {
        attempt.error = WriteFailure(written);
        return attempt;
    }
    // With --no-verify, a completed write counts as ok with nothing read back.
    if (!run.verify) {
        attempt.result = kResultOk;
        return attempt;
    }
    const DtuParams reference = device.Params();
    const Verification verification =
        ReadAndCompare(device, reference, run.session.handshakeAfterRestart, false);
    // A read-back that failed while Ctrl-C was pending counts as stopped. Any other failed read
    // gets an error text, and a read that differs anywhere is a mismatch.
    if (!verification.read && StopRequested()) {
        attempt.result = kResultStopped;  // its handshake gave way to Ctrl-C: not a failed read-back
    } else if (!verification.read) {
        attempt.error = "the device could not be read back for the verification";
    } else {
        attempt.differences = verification.differences;
        attempt.result = attempt.differences.empty() ? kResultOk : kResultMismatch;
    }
    return attempt;
}

Attempt RunUnit(const Assignment& assignment, const RunSettings& run) {
    // Each unit gets a block of its own from BlockOver over the shared set, so the port threads
    // never write into one block.
    DtuParams params = assignment.unit->BlockOver(run.parameterSet);

    PortLog log{assignment.port, {}};
    CDtuDevice device(MakePortLine(), SystemClock(), params);
    device.onLog = &PortLog::Sink;
    device.onLogContext = &log;

    Attempt attempt;
    const Result session = RunSession(device, assignment.port, run.session,
                                      [&](CDtuDevice& opened) { attempt = WriteAndVerify(opened, run); });
    // A failed session overrides whatever WriteAndVerify left: Ctrl-C gives stopped, anything else
    // failed, with the session's message as the error.
    if (!session) {
        attempt.result = session.status() == Status::kStopped ? kResultStopped : kResultFailed;
        attempt.error = session.message();
    }
    return attempt;
}

}  // namespace

// An exception in one port's work (out of memory, say) fails that unit alone.
Attempt ProvisionUnit(const Assignment& assignment, const RunSettings& run) {
    try {
        return RunUnit(assignment, run);
    } catch (const std::exception& e) {
        Attempt attempt;
        attempt.error = std::string("internal error: ") + e.what();
        return attempt;
    } catch (...) {
        Attempt attempt;
        attempt.error = "internal error";
        return attempt;
    }
}

std::string AuditRecord(const Assignment& assignment, const Attempt& attempt) {
    std::string record = "{\"time\":";
    AppendJsonString(record, UtcTimestamp());
    record += ",\"unit\":";
    AppendJsonString(record, assignment.unit->unit);
    record += ",\"port\":";
    AppendJsonString(record, assignment.port);
    record += ",\"result\":";
    AppendJsonString(record, attempt.result);
    // Only failed records carry an error and only mismatches carry differences, so a stopped
    // attempt's error text never reaches the file.
    if (attempt.result == kResultFailed) {
        record += ",\"error\":";
        AppendJsonString(record, attempt.error);
    }
    if (attempt.result == kResultMismatch)
        record += ",\"differences\":" + DifferencesJson(attempt.differences);
    record += ",\"version\":";
    AppendJsonString(record, attempt.version);
    return record + "}";
}
