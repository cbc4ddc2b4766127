/*
 * Turns the system's port list into the text `ports` prints, either bare names, tab-separated long
 * lines or one JSON array, and writes it to standard output in one piece.
 */
#include "cli/PortsCommand.h"

#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/ParamsJson.h"

namespace {

// Fills the long listing's by-id column for a port without one, so every line keeps three
// tab-separated columns.
constexpr const char* kNoById = "-";

void AppendJsonPort(std::string& out, const PortInfo& port) {
    out += "{\"name\":";
    AppendJsonString(out, port.name);
    out += ",\"path\":";
    AppendJsonString(out, port.path);
    out += ",\"byId\":";
    // An empty by-id path is written as JSON null, not as an empty string.
    if (port.byId.empty())
        out += "null";
    else
        AppendJsonString(out, port.byId);
    out += ",\"description\":";
    AppendJsonString(out, port.description);
    out += '}';
}

}  // namespace

std::string FormatPorts(const std::vector<PortInfo>& ports, PortsFormat format) {
    std::string out;
    if (format == PortsFormat::Json) {
        out += '[';
        for (size_t i = 0; i < ports.size(); ++i) {
            if (i) out += ',';
            AppendJsonPort(out, ports[i]);
        }
        return out + "]\n";
    }
    for (const PortInfo& port : ports) {
        out += port.name;
        if (format == PortsFormat::Long)
            out += '\t' + (port.byId.empty() ? kNoById : port.byId) + '\t' + port.description;
        out += '\n';
    }
    return out;
}

Outcome RunPortsCommand(const CliArgs& args) {
    // --json wins when --long is also given.
    const PortsFormat format = args.json       ? PortsFormat::Json
                               : args.longList ? PortsFormat::Long
                                               : PortsFormat::Names;
    std::fputs(FormatPorts(Ports().List(), format).c_str(), stdout);
    return Outcome::kDone;
}
