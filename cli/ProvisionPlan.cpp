/*
 * Plans a provision run before any port is touched. It picks the manifest units still to be
 * written and pairs each with a port. It also checks --redo and --ports for faults that make the
 * command line wrong.
 */
#include "cli/ProvisionPlan.h"

#include <algorithm>
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/CliOutcome.h"
#include "cli/Manifest.h"
#include "platform/PortList.h"
#include "platform/Texts.h"

namespace {

// Why an unfinished unit may be in a device, by its latest result.
TextId UnfinishedBecause(const std::string& latest) {
    if (latest == kResultStopped) return TextId::kCliUnitStoppedAfterTouch;
    // Any latest result other than stopped gets the started-without-result text.
    return TextId::kCliUnitStartedWithoutResult;
}

}  // namespace

std::vector<Assignment> Assign(const std::vector<ManifestUnit>& units, const CliArgs& args,
                               const std::map<std::string, std::string>& latest,
                               const std::set<std::string>& unfinished) {
    std::vector<Assignment> assignments;
    auto port = args.provisionPorts.begin();
    for (const ManifestUnit& unit : units) {
        const auto record = latest.find(unit.unit);
        // A unit with no record gets an empty result: neither ok nor unfinished, so it is
        // assigned.
        const std::string result = record == latest.end() ? "" : record->second;
        const bool redo = std::find(args.redo.begin(), args.redo.end(), unit.unit) != args.redo.end();
        if (!redo && result == kResultOk) continue;
        if (!redo && unfinished.contains(unit.unit)) {
            SayProblem(Text(TextId::kCliUnitUnfinished, {unit.unit, Text(UnfinishedBecause(result))}));
            continue;
        }
        // Ports are taken in the order given, one unit each; once they run out, the remaining
        // units are skipped with no message. Example: three pending units and two ports assign
        // only the first two units.
        if (port != args.provisionPorts.end()) assignments.push_back({*port++, &unit});
    }
    return assignments;
}

bool RedoesAnUnknownUnit(const std::vector<ManifestUnit>& units, const CliArgs& args, std::string& error) {
    for (const std::string& redo : args.redo) {
        if (std::none_of(units.begin(), units.end(), [&](const ManifestUnit& u) { return u.unit == redo; })) {
            error = Text(TextId::kCliRedoUnknownUnit, {redo});
            return true;
        }
    }
    return false;
}

bool NamesOneTerminalTwice(const std::vector<std::string>& ports, std::string& error) {
    std::map<std::string, std::string> portByDevice;
    for (const std::string& port : ports) {
        std::string devicePath;
        if (!ResolvePortName(port, devicePath)) continue;  // its worker says why it cannot be opened
        // Keyed by the resolved device path, so a by-id link and its ttyUSB name collide; the
        // failed emplace returns the first name given for the message.
        const auto [first, added] = portByDevice.emplace(devicePath, port);
        if (!added) {
            error = Text(TextId::kCliPortsOnePort, {first->second, port, devicePath});
            return true;
        }
    }
    return false;
}
