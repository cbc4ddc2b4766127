// The provisioning run:
//
//   manifest  --validate, against the parameter set's rules-->
//             units neither "ok" nor unfinished in the (locked) audit file
//   port A: "started" record, session (open, handshake), version, write (+restart), verify
//           --> result record, stdout line
//   port B: ...                                              (all ports at once)

#include "cli/Provision.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/AuditLog.h"
#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "cli/CliOutcome.h"
#include "cli/CliSession.h"
#include "cli/Manifest.h"
#include "cli/ProvisionOutput.h"
#include "cli/ProvisionPlan.h"
#include "cli/ProvisionUnit.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/DtuParams.h"
#include "params/ParamTransfer.h"
#include "params/ProgramDevice.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/PortLine.h"
#include "platform/PortList.h"
#include "platform/SystemLine.h"
#include "platform/Texts.h"

namespace {

constexpr const char* kDefaultAuditName = "provision-audit.jsonl";

void PrintResult(const Assignment& assignment, const Attempt& attempt, const std::string& record, bool json) {
    PrintResultLine(json ? record : assignment.port + " " + assignment.unit->unit + " " + attempt.result);
}

// A unit that was not started ("failed", or "stopped" after Ctrl-C): its
// line, on standard error why.
std::string NotStarted(const Assignment& assignment, const char* result, const std::string& why, bool json) {
    Attempt attempt;
    attempt.result = result;
    attempt.error = "not started: " + why;  // read by programs in the audit file: not translated
    PrintProblem(assignment.port + ": " + assignment.unit->unit + " " + attempt.error);
    PrintResult(assignment, attempt, AuditRecord(assignment, attempt), json);
    return attempt.result;
}

// One port's turn, on its own thread. The unit is recorded as started before
// its device is touched: a run that ends half-way (power cut, SIGKILL, full
// disk) never leaves a device holding an identity the file does not name.
// Returns the unit's result.
std::string TakeTurn(const Assignment& assignment, const RunSettings& run, AuditFile& audit, bool json,
                     std::atomic<bool>& auditFailed) {
    Attempt attempt;
    attempt.result = kResultStarted;
    std::string why;
    if (StopRequested()) return NotStarted(assignment, kResultStopped, "stopped (Ctrl-C)", json);
    if (!audit.Append(AuditRecord(assignment, attempt), why))
        return NotStarted(assignment, kResultFailed, "the audit file cannot take its record: " + why, json);
    attempt = ProvisionUnit(assignment, run);
    if (attempt.result == kResultStopped)
        PrintProblem(assignment.port + ": " + assignment.unit->unit +
                     " was stopped after its device was touched: it stays unfinished until --redo " +
                     assignment.unit->unit);
    const std::string record = AuditRecord(assignment, attempt);
    if (!audit.Append(record, why)) {
        PrintProblem(Text(TextId::kCliAuditNotWritten, {why}));
        auditFailed = true;
    }
    PrintResult(assignment, attempt, record, json);
    return attempt.result;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string DefaultAuditPath(const std::string& manifest) {
    return (std::filesystem::path(manifest).parent_path() / kDefaultAuditName).string();
}

// The manifest read and checked, with --redo and --ports against it: a fault
// here is a wrong command line, found before any port is touched.
Outcome ReadUnits(const CliArgs& args, std::vector<ManifestUnit>& units) {
    std::string csv;
    if (!ReadFile(args.manifest, csv)) {
        SayProblem(Text(TextId::kCliManifestUnreadable, {args.manifest}));
        return Outcome::kFailed;
    }
    std::string error;
    if (!ParseManifest(csv, units, error)) {
        SayProblem(Text(TextId::kCliOperandRefused, {args.manifest, error}));
        return Outcome::kWrongCommandLine;
    }
    if (RedoesAnUnknownUnit(units, args, error)) {
        SayProblem(error);
        return Outcome::kWrongCommandLine;
    }
    if (NamesOneTerminalTwice(args.provisionPorts, error)) {
        SayProblem(Text(TextId::kCliOperandRefused, {"--ports", error}));
        return Outcome::kWrongCommandLine;
    }
    return Outcome::kDone;
}

// Every assigned port at once, each on a thread of its own; the units' results.
std::vector<std::string> TakeTurns(const std::vector<Assignment>& assignments, const RunSettings& run,
                                   AuditFile& audit, bool json, std::atomic<bool>& auditFailed) {
    std::vector<std::string> results(assignments.size(), kResultFailed);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < assignments.size(); ++i) {
        try {
            workers.emplace_back(
                [&, i] { results[i] = TakeTurn(assignments[i], run, audit, json, auditFailed); });
        } catch (const std::system_error& e) {
            NotStarted(assignments[i], kResultFailed, std::string("no thread for its port: ") + e.what(),
                       json);
        }
    }
    for (std::thread& worker : workers) worker.join();
    return results;
}

Outcome Verdict(const std::vector<std::string>& results, bool auditFailed) {
    if (StopRequested()) return Outcome::kStopped;
    bool failed = auditFailed;
    bool mismatch = false;
    for (const std::string& result : results) {
        failed = failed || result == kResultFailed;
        mismatch = mismatch || result == kResultMismatch;
    }
    return failed ? Outcome::kFailed : mismatch ? Outcome::kDiffers : Outcome::kDone;
}

}  // namespace

Outcome RunProvision(const CliArgs& args) {
    std::vector<ManifestUnit> units;
    if (const Outcome read = ReadUnits(args, units); read != Outcome::kDone) return read;

    // The parameter set and the settings are read once, before any port is opened.
    CDtuDevice& loader = *ProgramDevice();
    PortLog loaderLog{"quorvel-cli", {}};
    loader.onLog = &PortLog::Sink;
    loader.onLogContext = &loaderLog;
    RunSettings run;
    if (!PrepareSession(args, *FindCliCommand(args.command), loader, run.session)) return Outcome::kFailed;
    run.parameterSet = loader.Params();
    run.verify = !args.noVerify;
    if (std::string unsent; !EveryCellIsSent(units, run.parameterSet, unsent)) {
        std::fprintf(stderr, "quorvel-cli: %s: %s\n", args.manifest.c_str(), unsent.c_str());
        return Outcome::kWrongCommandLine;
    }

    const std::string auditPath = args.audit.value_or(DefaultAuditPath(args.manifest));
    std::string error;
    const std::unique_ptr<AuditFile> audit = AuditFile::Open(auditPath, error);
    if (!audit) {
        SayProblem(Text(TextId::kCliAuditUnusable, {error}));
        return Outcome::kFailed;
    }
    const std::vector<Assignment> assignments =
        Assign(units, args, audit->LatestResults(), audit->UnfinishedUnits());
    if (assignments.empty()) {
        SayProblem(Text(TextId::kCliNoUnitLeft, {args.manifest, auditPath}));
        return Outcome::kDone;
    }

    InstallInterruptHandler(true);
    std::atomic<bool> auditFailed{false};
    const std::vector<std::string> results = TakeTurns(assignments, run, *audit, args.json, auditFailed);
    return Verdict(results, auditFailed);
}
