/*
 * Decides which manifest units a provisioning run hands to which ports, and checks the command
 * line's unit and port names before a run. Assign walks the units in manifest order with a single
 * cursor over the ports. It skips finished units, withholds unfinished ones unless `redo` names
 * them, and pairs the rest with ports until the ports run out. The two checks stop at the first
 * bad name and report it through their `error` argument.
 */
#include "provision/ProvisionPlan.h"

#include <algorithm>

#include "platform/PortList.h"
#include "platform/Texts.h"
#include "provision/Manifest.h"

namespace {

// Why an unfinished unit may be in a device, by its latest result.
TextId UnfinishedBecause(const std::string& latest) {
    // Only a latest result of "stopped" gives the stopped-after-touch reason; any other latest
    // result gives the started-without-result reason.
    if (latest == kResultStopped) return TextId::kCliUnitStoppedAfterTouch;
    return TextId::kCliUnitStartedWithoutResult;
}

}  // namespace

ProvisionPlan Assign(const std::vector<ManifestUnit>& units, const std::vector<std::string>& ports,
                     const std::vector<std::string>& redo, const std::map<std::string, std::string>& latest,
                     const std::set<std::string>& unfinished) {
    ProvisionPlan plan;
    auto port = ports.begin();
    for (const ManifestUnit& unit : units) {
        const auto record = latest.find(unit.unit);
        // A unit with no record in `latest` gets an empty result, so it is never skipped as
        // finished.
        const std::string result = record == latest.end() ? "" : record->second;
        const bool again = std::find(redo.begin(), redo.end(), unit.unit) != redo.end();
        // Naming a unit in `redo` overrides both the ok skip and the withholding, so a unit that
        // already succeeded is assigned again.
        if (!again && result == kResultOk) continue;
        if (!again && unfinished.contains(unit.unit)) {
            plan.withheld.push_back({unit.unit, Text(UnfinishedBecause(result))});
            continue;
        }
        // Each port takes at most one unit, and withheld units use no port. Once the ports are
        // used up, the remaining units get neither an assignment nor a withheld entry: with three
        // eligible units and two ports, only the first two in manifest order are assigned.
        if (port != ports.end()) plan.assignments.push_back({*port++, &unit});
    }
    return plan;
}

bool RedoesAnUnknownUnit(const std::vector<ManifestUnit>& units, const std::vector<std::string>& redo,
                         std::string& error) {
    for (const std::string& named : redo) {
        if (std::none_of(units.begin(), units.end(),
                         [&](const ManifestUnit& u) { return u.unit == named; })) {
            error = Text(TextId::kCliRedoUnknownUnit, {named});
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
        // Keyed by the resolved device path, so two spellings of one terminal collide; the error
        // names the port seen first, the later one, and their shared path.
        const auto [first, added] = portByDevice.emplace(devicePath, port);
        if (!added) {
            error = Text(TextId::kCliPortsOnePort, {first->second, port, devicePath});
            return true;
        }
    }
    return false;
}
