// The provisioning run:
//
//   manifest  --validate-->  units neither "ok" nor unfinished in the (locked) audit file
//   port A: "started" record, open, handshake, version, write (+restart), verify
//           --> result record, stdout line
//   port B: ...                                              (all ports at once)

#include "cli/Provision.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/AuditLog.h"
#include "cli/CliArgs.h"
#include "cli/CliCommands.h"
#include "cli/CliSession.h"
#include "cli/CliVerify.h"
#include "cli/Manifest.h"
#include "cli/ParamsJson.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/DtuParams.h"
#include "params/ParamTransfer.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/PortList.h"
#include "platform/SystemLine.h"

namespace {

constexpr const char* kDefaultAuditName = "provision-audit.jsonl";
constexpr const char* kResultStarted = "started";
constexpr const char* kResultOk = "ok";
constexpr const char* kResultFailed = "failed";
constexpr const char* kResultMismatch = "mismatch";
constexpr const char* kResultStopped = "stopped";
constexpr const char* kVersionQuery = "AT$VERSION?\r\n";

// Standard output and standard error are shared by the ports: each line is
// written whole under this lock. (The audit file has a lock of its own: its
// sync to disk must not hold up the ports' log lines.)
std::mutex outputMutex;

// One port's device log on standard error, each line prefixed with the port.
struct PortLog {
    std::string port;
    std::string pending;  // a line not yet ended

    static void Sink(const char* text, void* context) {
        auto& log = *static_cast<PortLog*>(context);
        log.pending += TerminalLogText(text);
        for (size_t end = log.pending.find('\n'); end != std::string::npos; end = log.pending.find('\n')) {
            const std::string line = log.port + ": " + log.pending.substr(0, end + 1);
            log.pending.erase(0, end + 1);
            const std::lock_guard lock(outputMutex);
            std::fputs(line.c_str(), stderr);
        }
    }
};

struct Assignment {
    std::string port;
    const ManifestUnit* unit;
};

struct Attempt {
    std::string result = kResultFailed;
    std::string error;
    std::vector<ParamDifference> differences;
    std::string version;
};

// What every port's work follows, read once before the first port is opened:
// the ports never read the settings file themselves.
struct RunSettings {
    DtuParams parameterSet{};
    std::string speed;
    bool handshake = false;  // "DEVCOM"
    bool restart = false;    // "RESETDEV"
    bool fast = false;
    bool verify = true;
};

const char* WriteFailure(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::DeviceGone:
            return "the serial adapter was unplugged during the write";
        case RunOutcome::UartNotAccepted:
            return "the device did not accept the serial settings (错误[002])";
        case RunOutcome::SettingNotTaken:
            return "the device did not answer every setting with OK (错误[002])";
        default:
            return "a command of the write failed";
    }
}

// The answer line without its line end, decoded; "" when there was none.
std::string VersionOf(CDtuDevice& device) {
    char reply[CDtuDevice::kReplySize] = {};
    if (device.SendCommand(kVersionQuery, reply) != 0) return "";
    std::string answer(reply);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    return DeviceToUtf8(answer);
}

// Everything one port does for its unit. Runs on the port's own thread.
Attempt ProvisionUnit(const Assignment& assignment, const RunSettings& run) {
    Attempt attempt;
    DtuParams params = run.parameterSet;
    assignment.unit->ApplyTo(params);
    if (!assignment.unit->Sets("smsAuthEnabled")) TakeSmsFlagFromPassword(params);

    PortLog log{assignment.port, {}};
    CDtuDevice device(MakeSystemLine(), SystemClock(), params);
    device.onLog = &PortLog::Sink;
    device.onLogContext = &log;
    device.fastReplies = run.fast;

    if (device.OpenAndLog(assignment.port, run.speed) != 0) {
        attempt.error = "the port could not be opened";
        return attempt;
    }
    if (run.handshake && EnterConfigModeWithRetries(device) != kExitOk) {
        if (StopRequested()) attempt.result = kResultStopped;
        attempt.error = "the device did not answer the handshake";
        device.ClosePort();
        return attempt;
    }
    attempt.version = VersionOf(device);
    const RunOutcome written = WriteDeviceParams(device, run.restart);
    if (written != RunOutcome::Completed) {
        attempt.error = WriteFailure(written);
    } else if (!run.verify) {
        attempt.result = kResultOk;
    } else {
        const DtuParams reference = device.Params();
        const Verification verification =
            ReadAndCompare(device, reference, run.restart && run.handshake, false);
        if (!verification.read && StopRequested()) {
            attempt.result = kResultStopped;  // its handshake gave way to Ctrl-C: not a failed read-back
        } else if (!verification.read) {
            attempt.error = "the device could not be read back for the verification";
        } else {
            attempt.differences = verification.differences;
            attempt.result = attempt.differences.empty() ? kResultOk : kResultMismatch;
        }
    }
    device.ClosePort();
    return attempt;
}

// An exception in one port's work (out of memory, say) fails that unit alone.
Attempt GuardedProvisionUnit(const Assignment& assignment, const RunSettings& run) {
    try {
        return ProvisionUnit(assignment, run);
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

void PrintResult(const Assignment& assignment, const std::string& result, const std::string& record,
                 bool json) {
    const std::lock_guard lock(outputMutex);
    if (json) {
        std::printf("%s\n", record.c_str());
    } else {
        std::printf("%s %s %s\n", assignment.port.c_str(), assignment.unit->unit.c_str(), result.c_str());
    }
    std::fflush(stdout);
}

void PrintProblem(const std::string& line) {
    const std::lock_guard lock(outputMutex);
    std::fprintf(stderr, "quorvel-cli: %s\n", line.c_str());
}

// A unit that was not started ("failed", or "stopped" after Ctrl-C): its
// line, on standard error why.
std::string NotStarted(const Assignment& assignment, const char* result, const std::string& why, bool json) {
    Attempt attempt;
    attempt.result = result;
    attempt.error = "not started: " + why;
    PrintProblem(assignment.port + ": " + assignment.unit->unit + " " + attempt.error);
    PrintResult(assignment, attempt.result, AuditRecord(assignment, attempt), json);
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
    attempt = GuardedProvisionUnit(assignment, run);
    const std::string record = AuditRecord(assignment, attempt);
    if (!audit.Append(record, why)) {
        PrintProblem("the audit file cannot be written: " + why);
        auditFailed = true;
    }
    PrintResult(assignment, attempt.result, record, json);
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

// Units in manifest order whose latest record is neither "ok" nor "started",
// and those named by --redo, one per port in the order the ports were given.
// A unit started without a result may hold its identity in a device already:
// named on standard error, it waits until the operator has checked that device.
std::vector<Assignment> Assign(const std::vector<ManifestUnit>& units, const CliArgs& args,
                               const std::map<std::string, std::string>& latest) {
    std::vector<Assignment> assignments;
    auto port = args.provisionPorts.begin();
    for (const ManifestUnit& unit : units) {
        const auto record = latest.find(unit.unit);
        const std::string result = record == latest.end() ? "" : record->second;
        const bool redo = std::find(args.redo.begin(), args.redo.end(), unit.unit) != args.redo.end();
        if (!redo && result == kResultOk) continue;
        if (!redo && result == kResultStarted) {
            std::fprintf(
                stderr,
                "quorvel-cli: %s is unfinished: it was started but has no result, and its device may "
                "hold its values; check that device, then hand the unit out again with --redo %s\n",
                unit.unit.c_str(), unit.unit.c_str());
            continue;
        }
        if (port != args.provisionPorts.end()) assignments.push_back({*port++, &unit});
    }
    return assignments;
}

// True, with `error` set, when --redo names a unit the manifest does not have.
bool RedoesAnUnknownUnit(const std::vector<ManifestUnit>& units, const CliArgs& args, std::string& error) {
    for (const std::string& redo : args.redo) {
        if (std::none_of(units.begin(), units.end(), [&](const ManifestUnit& u) { return u.unit == redo; })) {
            error = "--redo " + redo + ": not a unit of the manifest";
            return true;
        }
    }
    return false;
}

// True, with `error` set, when two of `ports` name one terminal (a by-id link
// and its ttyUSB name): two workers would write two units into one device.
bool NamesOneTerminalTwice(const std::vector<std::string>& ports, std::string& error) {
    std::map<std::string, std::string> portByDevice;
    for (const std::string& port : ports) {
        std::string devicePath;
        if (!ResolvePortName(port, devicePath)) continue;  // its worker says why it cannot be opened
        const auto [first, added] = portByDevice.emplace(devicePath, port);
        if (!added) {
            error = first->second + " and " + port + " are one port (" + devicePath + ")";
            return true;
        }
    }
    return false;
}

}  // namespace

int RunProvision(const CliArgs& args) {
    std::string csv;
    if (!ReadFile(args.manifest, csv)) {
        std::fprintf(stderr, "quorvel-cli: %s: the manifest cannot be read\n", args.manifest.c_str());
        return kExitFailed;
    }
    std::vector<ManifestUnit> units;
    std::string error;
    if (!ParseManifest(csv, units, error)) {
        std::fprintf(stderr, "quorvel-cli: %s: %s\n", args.manifest.c_str(), error.c_str());
        return kExitUsage;
    }
    if (RedoesAnUnknownUnit(units, args, error)) {
        std::fprintf(stderr, "quorvel-cli: %s\n", error.c_str());
        return kExitUsage;
    }

    if (NamesOneTerminalTwice(args.provisionPorts, error)) {
        std::fprintf(stderr, "quorvel-cli: --ports: %s\n", error.c_str());
        return kExitUsage;
    }

    // The parameter set and the settings are read once, before any port is opened.
    CDtuDevice& loader = *CDtuDevice::Instance();
    PortLog loaderLog{"quorvel-cli", {}};
    loader.onLog = &PortLog::Sink;
    loader.onLogContext = &loaderLog;
    if (LoadParamSet(args, loader) != 0) return kExitFailed;
    const PortSettings settings = LoadPortSettings();
    RunSettings run;
    run.parameterSet = loader.Params();
    run.speed = args.baud.value_or(settings.speedText);
    run.handshake = NeedsHandshake(settings.devicePort);
    run.restart = AutoRestartEnabled();
    run.fast = args.fast || FastRepliesEnabled();
    run.verify = !args.noVerify;

    const std::string auditPath = args.audit.value_or(DefaultAuditPath(args.manifest));
    const std::unique_ptr<AuditFile> audit = AuditFile::Open(auditPath, error);
    if (!audit) {
        std::fprintf(stderr, "quorvel-cli: the audit file cannot be used: %s\n", error.c_str());
        return kExitFailed;
    }
    const std::vector<Assignment> assignments = Assign(units, args, audit->LatestResults());
    if (assignments.empty()) {
        std::fprintf(stderr, "quorvel-cli: no unit of %s is left to provision (see %s)\n",
                     args.manifest.c_str(), auditPath.c_str());
        return kExitOk;
    }

    InstallInterruptHandler(true);
    std::vector<std::string> results(assignments.size(), kResultFailed);
    std::atomic<bool> auditFailed{false};
    std::vector<std::thread> workers;
    for (size_t i = 0; i < assignments.size(); ++i) {
        try {
            workers.emplace_back(
                [&, i] { results[i] = TakeTurn(assignments[i], run, *audit, args.json, auditFailed); });
        } catch (const std::system_error& e) {
            NotStarted(assignments[i], kResultFailed, std::string("no thread for its port: ") + e.what(),
                       args.json);
        }
    }
    for (std::thread& worker : workers) worker.join();

    if (StopRequested()) return StoppedStatus();
    bool failed = auditFailed;
    bool mismatch = false;
    for (const std::string& result : results) {
        failed = failed || result == kResultFailed;
        mismatch = mismatch || result == kResultMismatch;
    }
    return failed ? kExitFailed : mismatch ? kExitDiffers : kExitOk;
}
