#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/ProvisionUnit.h"

struct CliArgs;
struct ManifestUnit;

// Which unit of the manifest goes to which port in a `provision` run.

// Units in manifest order that are neither "ok" nor unfinished, and those
// named by --redo, one per port in the order the ports were given. An
// unfinished unit (a run killed or stopped once its device was touched) may
// hold its identity in a device already: named on standard error, it waits
// until the operator has checked that device. `latest` is each unit's latest
// result in the audit file, `unfinished` its unfinished units.
std::vector<Assignment> Assign(const std::vector<ManifestUnit>& units, const CliArgs& args,
                               const std::map<std::string, std::string>& latest,
                               const std::set<std::string>& unfinished);

// True, with `error` set, when --redo names a unit the manifest does not have.
bool RedoesAnUnknownUnit(const std::vector<ManifestUnit>& units, const CliArgs& args, std::string& error);

// True, with `error` set, when two of `ports` name one terminal (a by-id link
// and its ttyUSB name): two workers would write two units into one device.
bool NamesOneTerminalTwice(const std::vector<std::string>& ports, std::string& error);
