// quorvel-cli provision over the provisioning library:
//
//   manifest  --validate, against the parameter set's rules-->
//             units neither "ok" nor unfinished in the (locked) audit file
//   RunAssignments (provision/ProvisionRun.h), each unit's result a line on standard output

#include "cli/Provision.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliCommandTable.h"
#include "cli/CliOutcome.h"
#include "cli/CliSession.h"
#include "cli/ProvisionOutput.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "platform/Texts.h"
#include "provision/AuditLog.h"
#include "provision/Manifest.h"
#include "provision/ProvisionPlan.h"
#include "provision/ProvisionRun.h"

namespace {

constexpr const char* kDefaultAuditName = "provision-audit.jsonl";

// The run as the terminal shows it: each port's device log on standard error,
// prefixed with the port, each unit's result a line on standard output (its
// audit record with --json).
class TerminalProgress : public ProvisionProgress {
public:
    TerminalProgress(const std::vector<Assignment>& assignments, bool json) : json(json) {
        for (const Assignment& assignment : assignments)
            logs.emplace(&assignment, PortLog{assignment.port, {}});
    }

    void OnStep(const Assignment&, const StepNote&) override {}
    // Each port's log is its own thread's: the map is not changed during the run.
    void OnLog(const Assignment& assignment, const char* text) override {
        PortLog::Sink(text, &logs.at(&assignment));
    }
    void OnProblem(const std::string& line) override { PrintProblem(line); }
    void OnResult(const Assignment& assignment, const Attempt& attempt, const std::string& record) override {
        if (attempt.touched && attempt.result == kResultStopped)
            PrintProblem(assignment.port + ": " + assignment.unit->unit +
                         " was stopped after its device was touched: it stays unfinished until --redo " +
                         assignment.unit->unit);
        PrintResultLine(json ? record : assignment.port + " " + assignment.unit->unit + " " + attempt.result);
    }

private:
    const bool json;
    std::map<const Assignment*, PortLog> logs;
};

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
    if (RedoesAnUnknownUnit(units, args.redo, error)) {
        SayProblem(error);
        return Outcome::kWrongCommandLine;
    }
    if (NamesOneTerminalTwice(args.provisionPorts, error)) {
        SayProblem(Text(TextId::kCliOperandRefused, {"--ports", error}));
        return Outcome::kWrongCommandLine;
    }
    return Outcome::kDone;
}

Outcome Verdict(const RunEnd& end) {
    if (StopRequested()) return Outcome::kStopped;
    bool failed = end.auditFailed;
    bool mismatch = false;
    for (const std::string& result : end.results) {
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
    run.stop = &StopRequested();
    run.stopReason = "stopped (Ctrl-C)";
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
    const ProvisionPlan plan =
        Assign(units, args.provisionPorts, args.redo, audit->LatestResults(), audit->UnfinishedUnits());
    for (const WithheldUnit& withheld : plan.withheld)
        PrintProblem(Text(TextId::kCliUnitUnfinished, {withheld.unit, withheld.because}));
    if (plan.assignments.empty()) {
        SayProblem(Text(TextId::kCliNoUnitLeft, {args.manifest, auditPath}));
        return Outcome::kDone;
    }

    InstallInterruptHandler(true);
    TerminalProgress progress(plan.assignments, args.json);
    return Verdict(RunAssignments(plan.assignments, run, *audit, progress));
}
