/*
 * Carries one unit through its device work and turns the outcome into an audit record.
 * ProvisionUnit guards RunUnit against exceptions. RunUnit builds a device from the unit's block
 * with a log sink and hands it to RunSession. RunSession's callback, WriteAndVerify, notes the
 * version, writes the settings while reporting steps, and reads them back unless verification is
 * off. An Attempt starts out failed, so any path that sets no other result records failed.
 */
#include "provision/ProvisionUnit.h"

#include <exception>

#include "device/DtuDevice.h"
#include "device/VersionQuery.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/JsonString.h"
#include "platform/PortLine.h"
#include "provision/AuditLog.h"
#include "provision/Manifest.h"
#include "provision/ReadBack.h"

namespace {

// By the writer's statuses (params/ParamTransfer.h).
const char* WriteFailure(const Result& written) {
    // Maps the write's status to a fixed English error for the audit record; any status other than
    // the three named shares one generic message.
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

// The device's log, handed to the unit's progress.
struct UnitLog {
    // Held by reference: the log lives on RunUnit's stack as long as the device that calls Sink.
    const Assignment& assignment;
    ProvisionProgress& progress;

    // Fits the device's plain function callback; `context` is the UnitLog that RunUnit set as
    // onLogContext.
    static void Sink(const char* text, void* context) {
        auto& log = *static_cast<UnitLog*>(context);
        log.progress.OnLog(log.assignment, text);
    }
};

// The unit's device, open and in configuration mode: its version noted,
// written, restarted per "RESETDEV" and read back.
Attempt WriteAndVerify(CDtuDevice& device, const Assignment& assignment, const RunSettings& run,
                       ProvisionProgress& progress) {
    Attempt attempt;
    // Read before the write, so a failed write still records the version.
    attempt.version = DeviceVersion(device);
    WriteSteps steps;
    steps.onSetting = [&](size_t setting, size_t settings) {
        progress.OnStep(assignment, {UnitStep::kWriting, setting, settings});
    };
    steps.onRestart = [&] { progress.OnStep(assignment, {UnitStep::kRestarting}); };
    // Each setting written and the restart reach progress through the two step callbacks set
    // above.
    const Result written = WriteDeviceParams(device, run.session.restart, {}, steps);
    if (!written) {
        attempt.error = WriteFailure(written);
        return attempt;
    }
    // Without verification, a write that succeeded counts as ok on its own.
    if (!run.verify) {
        attempt.result = kResultOk;
        return attempt;
    }
    progress.OnStep(assignment, {UnitStep::kReadingBack});
    // A copy of the block the device just wrote, taken before the read-back, so the comparison is
    // against what was sent.
    const DtuParams reference = device.Params();
    const Verification verification =
        ReadAndCompare(device, reference, run.session.handshakeAfterRestart, false, *run.stop);
    if (!verification.read && *run.stop) {
        attempt.result = kResultStopped;  // its handshake gave way to the stop: not a failed read-back
    } else if (!verification.read) {
        attempt.error = "the device could not be read back for the verification";
    } else {
        attempt.differences = verification.differences;
        // An empty list means every compared field matched.
        attempt.result = attempt.differences.empty() ? kResultOk : kResultMismatch;
    }
    return attempt;
}

Attempt RunUnit(const Assignment& assignment, const RunSettings& run, ProvisionProgress& progress) {
    // The unit's own fields laid over a copy of the run's parameter set, so each port's device
    // holds a block of its own.
    DtuParams params = assignment.unit->BlockOver(run.parameterSet);

    UnitLog log{assignment, progress};
    CDtuDevice device(MakePortLine(), SystemClock(), params);
    // The sink is set before the session opens the port, so the session's device log also reaches
    // progress.
    device.onLog = &UnitLog::Sink;
    device.onLogContext = &log;

    Attempt attempt;
    const Result session = RunSession(
        device, assignment.port, run.session, *run.stop,
        [&](CDtuDevice& opened) { attempt = WriteAndVerify(opened, assignment, run, progress); },
        [&] { progress.OnStep(assignment, {UnitStep::kHandshake}); });
    // A failed session overrides the attempt: stopped when the stop flag ended the handshake, else
    // failed, with the session's message as the error. AuditRecord writes that error only for
    // failed.
    if (!session) {
        attempt.result = session.status() == Status::kStopped ? kResultStopped : kResultFailed;
        attempt.error = session.message();
    }
    return attempt;
}

}  // namespace

// An exception in one port's work (out of memory, say) fails that unit alone.
Attempt ProvisionUnit(const Assignment& assignment, const RunSettings& run, ProvisionProgress& progress) {
    // Each catch returns a fresh Attempt: failed, with no version and no differences.
    try {
        return RunUnit(assignment, run, progress);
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

// Fields come in a fixed order: time, unit, port, result, then error only for failed, differences
// only for mismatch, and version always, empty when the device was never read. For example, a
// stopped unit gets time, unit, port, result and version.
std::string AuditRecord(const Assignment& assignment, const Attempt& attempt) {
    std::string record = "{\"time\":";
    AppendJsonString(record, UtcTimestamp());
    record += ",\"unit\":";
    AppendJsonString(record, assignment.unit->unit);
    record += ",\"port\":";
    AppendJsonString(record, assignment.port);
    record += ",\"result\":";
    AppendJsonString(record, attempt.result);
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
