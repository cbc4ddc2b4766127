#pragma once

#include <string>
#include <vector>

#include "cli/CliOutcome.h"
#include "platform/PortInfo.h"

struct CliArgs;

enum class PortsFormat {
    Names,  // one name a line
    Long,   // name, by-id path or "-", description: tab-separated, one port a line
    Json,   // one array of objects {"name", "path", "byId" (null when none), "description"}
};

// The port list as `quorvel-cli ports` prints it, every line ended by "\n".
std::string FormatPorts(const std::vector<PortInfo>& ports, PortsFormat format);

// `quorvel-cli ports [--long | --json]`: the system's ports on standard output.
Outcome RunPortsCommand(const CliArgs& args);
