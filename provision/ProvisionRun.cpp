/*
 * Runs each assignment on a thread of its own and collects the results in assignment order. A
 * worker first checks the stop flag, then appends a "started" record before its device is touched,
 * then runs the unit and appends the final record. The unit's end goes to progress through
 * OnResult. A final record that cannot be appended leaves the unit's result as it was, but sets
 * the shared `auditFailed` flag that the run returns.
 */
#include "provision/ProvisionRun.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/Texts.h"
#include "provision/AuditLog.h"
#include "provision/Manifest.h"

namespace {

// A unit that was not started ("failed", or "stopped" once the run was
// asked to stop): the problem says why.
std::string NotStarted(const Assignment& assignment, const char* result, const std::string& why,
                       ProvisionProgress& progress) {
    // The version stays empty, since the device was never reached.
    Attempt attempt;
    attempt.result = result;
    attempt.error = "not started: " + why;  // read by programs in the audit file: not translated
    progress.OnProblem(assignment.port + ": " + assignment.unit->unit + " " + attempt.error);
    progress.OnResult(assignment, attempt, AuditRecord(assignment, attempt));
    return attempt.result;
}

// One port's turn, on its own thread. Returns the unit's result.
std::string TakeTurn(const Assignment& assignment, const RunSettings& run, AuditFile& audit,
                     ProvisionProgress& progress, std::atomic<bool>& auditFailed) {
    Attempt attempt;
    attempt.result = kResultStarted;
    std::string why;
    // Checked before the started record is appended, so a unit stopped here never gets a started
    // record and its port is never opened.
    if (*run.stop) return NotStarted(assignment, kResultStopped, run.stopReason, progress);
    // When even the started record cannot be written, the device is left alone: no device may hold
    // values the audit file does not name.
    if (!audit.Append(AuditRecord(assignment, attempt), why))
        return NotStarted(assignment, kResultFailed, "the audit file cannot take its record: " + why,
                          progress);
    attempt = ProvisionUnit(assignment, run, progress);
    // Set whatever the result, because a started record for this unit already exists.
    attempt.touched = true;
    const std::string record = AuditRecord(assignment, attempt);
    if (!audit.Append(record, why)) {
        progress.OnProblem(Text(TextId::kCliAuditNotWritten, {why}));
        // The unit keeps the result its device work gave; only the run's end reports that a record
        // was lost.
        auditFailed = true;
    }
    progress.OnResult(assignment, attempt, record);
    return attempt.result;
}

}  // namespace

RunEnd RunAssignments(const std::vector<Assignment>& assignments, const RunSettings& run, AuditFile& audit,
                      ProvisionProgress& progress) {
    // Prefilled with failed, so the slot of an assignment whose thread could not be created still
    // reads failed.
    std::vector<std::string> results(assignments.size(), kResultFailed);
    std::atomic<bool> auditFailed{false};
    std::vector<std::thread> workers;
    for (size_t i = 0; i < assignments.size(); ++i) {
        try {
            workers.emplace_back(
                [&, i] { results[i] = TakeTurn(assignments[i], run, audit, progress, auditFailed); });
        } catch (const std::system_error& e) {
            NotStarted(assignments[i], kResultFailed, std::string("no thread for its port: ") + e.what(),
                       progress);
        }
    }
    // The joins come only after all threads are created, so the ports run at the same time and the
    // call returns when the slowest port ends.
    for (std::thread& worker : workers) worker.join();
    return {results, auditFailed};
}
