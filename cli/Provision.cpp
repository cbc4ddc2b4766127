// The provisioning run:
//
//   manifest  --validate-->  units not yet "ok" in the audit file
//   port A: open, handshake, version, write (+restart), verify  --> audit line, stdout line
//   port B: ...                                                       (all ports at once)

#include "cli/Provision.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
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
#include "platform/TermiosLine.h"

namespace {

constexpr const char* kDefaultAuditName = "provision-audit.jsonl";
constexpr const char* kResultOk = "ok";
constexpr const char* kResultFailed = "failed";
constexpr const char* kResultMismatch = "mismatch";
constexpr const char* kVersionQuery = "AT$VERSION?\r\n";

// Standard output and standard error are shared by the ports: each line is
// written whole under this lock.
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

struct RunSettings {
    DtuParams parameterSet{};
    std::string speed;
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
    CDtuDevice device(MakeTermiosLine(), SystemClock(), params);
    device.onLog = &PortLog::Sink;
    device.onLogContext = &log;
    device.fastReplies = run.fast;

    if (device.OpenAndLog(assignment.port, run.speed) != 0) {
        attempt.error = "the port could not be opened";
        return attempt;
    }
    if (NeedsHandshake(LoadPortSettings().devicePort)) {
        const int handshake = EnterConfigModeWithRetries(device);
        if (handshake != kExitOk) {
            attempt.error = StopRequested() ? "stopped (Ctrl-C)" : "the device did not answer the handshake";
            device.ClosePort();
            return attempt;
        }
    }
    attempt.version = VersionOf(device);
    const RunOutcome written = WriteDeviceParams(device);
    if (written != RunOutcome::Completed) {
        attempt.error = WriteFailure(written);
    } else if (!run.verify) {
        attempt.result = kResultOk;
    } else {
        const DtuParams reference = device.Params();
        const Verification verification = ReadAndCompare(device, reference, AutoRestartEnabled(), false);
        if (!verification.read) {
            attempt.error = "the device could not be read back for the verification";
        } else {
            attempt.differences = verification.differences;
            attempt.result = attempt.differences.empty() ? kResultOk : kResultMismatch;
        }
    }
    device.ClosePort();
    return attempt;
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

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string DefaultAuditPath(const std::string& manifest) {
    return (std::filesystem::path(manifest).parent_path() / kDefaultAuditName).string();
}

// Units in manifest order whose latest record is not "ok", one per port in the
// order the ports were given.
std::vector<Assignment> Assign(const std::vector<ManifestUnit>& units, const std::vector<std::string>& ports,
                               const std::map<std::string, std::string>& latest) {
    std::vector<Assignment> assignments;
    auto port = ports.begin();
    for (const ManifestUnit& unit : units) {
        if (port == ports.end()) break;
        const auto record = latest.find(unit.unit);
        if (record != latest.end() && record->second == kResultOk) continue;
        assignments.push_back({*port++, &unit});
    }
    return assignments;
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

    if (NamesOneTerminalTwice(args.provisionPorts, error)) {
        std::fprintf(stderr, "quorvel-cli: --ports: %s\n", error.c_str());
        return kExitUsage;
    }

    // The parameter set is loaded once, before any port is opened.
    CDtuDevice& loader = *CDtuDevice::Instance();
    PortLog loaderLog{"quorvel-cli", {}};
    loader.onLog = &PortLog::Sink;
    loader.onLogContext = &loaderLog;
    if (LoadParamSet(args, loader) != 0) return kExitFailed;
    RunSettings run;
    run.parameterSet = loader.Params();
    run.speed = args.baud.value_or(LoadPortSettings().speedText);
    run.fast = args.fast || FastRepliesEnabled();
    run.verify = !args.noVerify;

    const std::string auditPath = args.audit.value_or(DefaultAuditPath(args.manifest));
    const std::optional<std::map<std::string, std::string>> latest = LatestResults(auditPath, error);
    if (!latest) {
        std::fprintf(stderr, "quorvel-cli: the audit file cannot be used: %s\n", error.c_str());
        return kExitFailed;
    }
    const std::vector<Assignment> assignments = Assign(units, args.provisionPorts, *latest);
    if (assignments.empty()) {
        std::fprintf(stderr, "quorvel-cli: every unit of %s is done (see %s)\n", args.manifest.c_str(),
                     auditPath.c_str());
        return kExitOk;
    }

    InstallInterruptHandler(true);
    std::vector<std::string> results(assignments.size());
    bool auditFailed = false;
    std::vector<std::thread> workers;
    for (size_t i = 0; i < assignments.size(); ++i) {
        workers.emplace_back([&, i] {
            const Assignment& assignment = assignments[i];
            const Attempt attempt = ProvisionUnit(assignment, run);
            const std::string record = AuditRecord(assignment, attempt);
            const std::lock_guard lock(outputMutex);
            std::string auditError;
            if (!AppendAuditRecord(auditPath, record, auditError)) {
                std::fprintf(stderr, "quorvel-cli: the audit file cannot be written: %s\n",
                             auditError.c_str());
                auditFailed = true;
            }
            if (args.json) {
                std::printf("%s\n", record.c_str());
            } else {
                std::printf("%s %s %s\n", assignment.port.c_str(), assignment.unit->unit.c_str(),
                            attempt.result.c_str());
            }
            std::fflush(stdout);
            results[i] = attempt.result;
        });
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
