#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "provision/ProvisionProgress.h"

struct ManifestUnit;

// Which unit of the manifest goes to which port in a provisioning run.

// An unfinished unit not handed out, and why its device may hold its values.
struct WithheldUnit {
    std::string unit;
    std::string because;
};

struct ProvisionPlan {
    std::vector<Assignment> assignments;
    std::vector<WithheldUnit> withheld;
};

// Units in manifest order that are neither "ok" nor unfinished, and those
// named in `redo`, one per port in the order of `ports`. An unfinished unit
// (a run killed or stopped once its device was touched) may hold its
// identity in a device already: it is withheld until the operator has checked
// that device and names it in `redo`. `latest` is each unit's latest result
// in the audit file, `unfinished` its unfinished units.
ProvisionPlan Assign(const std::vector<ManifestUnit>& units, const std::vector<std::string>& ports,
                     const std::vector<std::string>& redo, const std::map<std::string, std::string>& latest,
                     const std::set<std::string>& unfinished);

// True, with `error` set, when `redo` names a unit the manifest does not have.
bool RedoesAnUnknownUnit(const std::vector<ManifestUnit>& units, const std::vector<std::string>& redo,
                         std::string& error);

// True, with `error` set, when two of `ports` name one terminal (a by-id link
// and its ttyUSB name): two workers would write two units into one device.
bool NamesOneTerminalTwice(const std::vector<std::string>& ports, std::string& error);
