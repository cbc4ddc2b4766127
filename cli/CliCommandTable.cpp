#include "cli/CliCommandTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "cli/CliUsage.h"
#include "cli/CliVerify.h"
#include "cli/DeviceCommands.h"
#include "cli/ModbusCommand.h"
#include "cli/PortsCommand.h"
#include "cli/Provision.h"

namespace {

// A line speed: decimal digits only, above zero, within 32 bits.
bool IsValidBaud(std::string_view text) {
    uint32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && value > 0;
}

// "A,B,C" into its names; false when a name is empty or given twice.
bool SplitPortList(std::string_view text, std::vector<std::string>& ports) {
    ports.clear();
    for (size_t start = 0;;) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name(text.substr(start, comma - start));
        if (name.empty() || std::find(ports.begin(), ports.end(), name) != ports.end()) return false;
        ports.push_back(name);
        if (comma == text.size()) return true;
        start = comma + 1;
    }
}

// The options' values, each refused when it is not what the option expects.
template <auto member>
bool StoreNonEmpty(CliArgs& args, const std::string& value) {
    if (value.empty()) return false;
    args.*member = value;
    return true;
}

bool StoreBaud(CliArgs& args, const std::string& value) {
    if (!IsValidBaud(value)) return false;
    args.baud = value;
    return true;
}

bool StorePorts(CliArgs& args, const std::string& value) {
    return SplitPortList(value, args.provisionPorts);
}

bool StoreRedo(CliArgs& args, const std::string& value) {
    if (value.empty()) return false;
    args.redo.push_back(value);
    return true;
}

constexpr const char* kFileName = "a file name";

// A global option that provisioning's usage lists with its own, as its synopsis names it.
constexpr CliOption kFast = {"--fast", "", "end each command as soon as its answer is complete",
                             &CliArgs::fast};

constexpr CliOption kGlobalOptions[] = {
    {"--config", "FILE", "settings file to use in place of the default config.ini", nullptr,
     StoreNonEmpty<&CliArgs::config>, kFileName},
    {"--port", "NAME", "serial port for this run (ttyUSB0 or /dev/...), not stored", nullptr,
     StoreNonEmpty<&CliArgs::port>, "a port name (ttyUSB0 or /dev/...)"},
    {"--baud", "N", "line speed for this run, not stored", nullptr, StoreBaud,
     "a line speed in bits per second, such as 9600"},
    {"--params", "FILE", "parameter set file in place of the settings file's section AT", nullptr,
     StoreNonEmpty<&CliArgs::params>, kFileName},
    kFast,
    {"--help", "", "this text", &CliArgs::help},
    {"--version", "", "the program's version", &CliArgs::version},
};

constexpr CliOption kShowSecrets = {"--show-secrets", "", "passwords as they are, not as '*'",
                                    &CliArgs::showSecrets};

constexpr CliOption kPortsOptions[] = {
    {"--long", "", "add the /dev/serial/by-id/ path and the description", &CliArgs::longList},
    {"--json", "", "print the ports as a JSON array", &CliArgs::json},
};
constexpr CliOption kReadOptions[] = {
    {"--json", "", "print the parameter block as JSON", &CliArgs::json},
    kShowSecrets,
    {"--save", "", "then store the block as the parameter set", &CliArgs::save},
};
constexpr CliOption kWriteOptions[] = {
    {"--load", "", "write the saved parameter set", &CliArgs::load},
    {"--defaults", "", "write the built-in defaults", &CliArgs::defaults},
    {"--verify", "", "read the device back and compare it with what was written", &CliArgs::verify},
};
constexpr CliOption kDiffOptions[] = {
    {"--json", "", "print the comparison as JSON", &CliArgs::json},
    kShowSecrets,
};
constexpr CliOption kProvisionOptions[] = {
    {"--manifest", "UNITS.csv", "the units: a column \"unit\", one column per field", nullptr,
     StoreNonEmpty<&CliArgs::manifest>, kFileName},
    {"--ports", "NAME[,NAME...]", "the ports of the DTUs, one unit each", nullptr, StorePorts,
     "port names separated by commas, each once"},
    {"--audit", "FILE", "the audit file (provision-audit.jsonl beside the manifest)", nullptr,
     StoreNonEmpty<&CliArgs::audit>, kFileName},
    {"--no-verify", "", "do not read the devices back", &CliArgs::noVerify},
    {"--json", "", "print each result as its audit record", &CliArgs::json},
    kFast,
    {"--redo", "UNIT", "hand out again a unit started without a result", nullptr, StoreRedo,
     "a unit of the manifest"},
};
constexpr CliOption kSendOptions[] = {kShowSecrets};

bool StoreMeterLine(CliArgs& args, const std::string& value) {
    MeterLine line;
    if (!ParseMeterLine(value, line)) return false;
    args.meterLine = line;
    return true;
}

bool StoreAnswerTimeout(CliArgs& args, const std::string& value) {
    uint32_t timeoutMs = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), timeoutMs);
    if (failure != std::errc() || end != value.data() + value.size() || timeoutMs == 0) return false;
    args.answerTimeoutMs = timeoutMs;
    return true;
}

constexpr CliOption kModbusOptions[] = {
    {"--json", "", "print the results as a JSON array", &CliArgs::json},
    {"--line", "B,D,P,S", "the meter's line (9600,8,N,1) in place of the parameter set's", nullptr,
     StoreMeterLine, "BAUD,DATABITS,PARITY,STOPBITS such as 9600,8,N,1"},
    {"--timeout", "MS", "how long to wait for each answer (1000)", nullptr, StoreAnswerTimeout,
     "milliseconds above 0, such as 1000"},
    {"--from-params", "", "check the parameter set's collection commands", &CliArgs::fromParams},
};

const char* PortsLineProblem(const CliArgs& args) {
    return args.longList && args.json ? "ports takes --long or --json, not both" : nullptr;
}

// A bare write would overwrite a device with defaults nobody asked for.
const char* WriteLineProblem(const CliArgs& args) {
    if (args.load != args.defaults) return nullptr;
    return args.load ? "write takes --load or --defaults, not both"
                     : "write needs --load (the saved parameter set) or --defaults (the built-in defaults)";
}

const char* SendLineProblem(const CliArgs& args) {
    return args.lines.empty() ? "send needs at least one command line" : nullptr;
}

const char* ModbusLineProblem(const CliArgs& args) {
    if (args.baud) return "modbus takes the meter's speed from --line or the parameter set, not --baud";
    if (args.fromParams && !args.meterCommands.empty())
        return "modbus takes --from-params or commands, not both";
    if (!args.fromParams && args.meterCommands.empty())
        return "modbus needs --from-params or at least one command (such as 0103000A0002)";
    return nullptr;
}

const char* ProvisionLineProblem(const CliArgs& args) {
    if (args.manifest.empty()) return "provision needs --manifest FILE";
    if (args.provisionPorts.empty()) return "provision needs --ports NAME[,NAME...]";
    return nullptr;
}

constexpr CliCommand kCommands[] = {
    {.name = "ports",
     .synopsis = "[--long | --json]",
     .summary = "list the serial ports",
     .options = kPortsOptions,
     .needsDevice = false,
     .wrongCommandLine = PortsLineProblem,
     .run = RunPortsCommand},
    {.name = "connect",
     .summary = "enter configuration mode (up to four attempts)",
     .handshake = Handshake::kAlways,
     .runOnDevice = RunConnect},
    {.name = "read",
     .synopsis = "[--json] [--show-secrets] [--save]",
     .summary = "read all parameters from the device",
     .options = kReadOptions,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunRead},
    {.name = "write",
     .synopsis = "(--load | --defaults) [--verify]",
     .summary = "write all parameters to the device",
     .options = kWriteOptions,
     .paramSet = ParamSetNeed::kWithLoad,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = WriteLineProblem,
     .runOnDevice = RunWrite},
    {.name = "diff",
     .synopsis = "[--json] [--show-secrets]",
     .summary = "compare the device with the saved parameter set",
     .options = kDiffOptions,
     .paramSet = ParamSetNeed::kAlways,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunDiff},
    {.name = "provision",
     .synopsis = "--manifest UNITS.csv --ports NAME[,NAME...] [--audit FILE]\n"
                 "[--no-verify] [--json] [--fast] [--redo UNIT]...",
     .summary = "write one parameter set with per-unit fields\nto several DTUs at once",
     .options = kProvisionOptions,
     .paramSet = ParamSetNeed::kAlways,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = ProvisionLineProblem,
     .run = RunProvision},
    {.name = "version",
     .summary = "query the device's software version",
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunVersion},
    {.name = "restart",
     .summary = "restart the device",
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunRestart},
    {.name = "send",
     .synopsis = "[--show-secrets] LINE...",
     .summary = "send command lines (\"\\r\\n\" is appended)",
     .options = kSendOptions,
     .operands = Operands::kLines,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = SendLineProblem,
     .beforePort = CheckSendLines,
     .runOnDevice = RunSend},
    {.name = "modbus",
     .synopsis = "[--json] [--line B,D,P,S] [--timeout MS] (--from-params | CMD...)",
     .summary =
         "check collection commands (0103000A0002) against\na meter on the port (Modbus RTU, reading only)",
     .options = kModbusOptions,
     .operands = Operands::kMeterCommands,
     .wrongCommandLine = ModbusLineProblem,
     .run = RunModbusCommand},
    {.name = "help",
     .synopsis = "[COMMAND]",
     .summary = "this text, or the usage of COMMAND",
     .operands = Operands::kCommandName,
     .readsSettings = false,
     .needsDevice = false,
     .run = RunHelp},
};

}  // namespace

std::span<const CliCommand> CliCommands() {
    return kCommands;
}

const CliCommand* FindCliCommand(std::string_view name) {
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const CliCommand& command) { return command.name == name; });
    return found == std::end(kCommands) ? nullptr : found;
}

std::span<const CliOption> GlobalCliOptions() {
    return kGlobalOptions;
}

const CliOption* FindCliOption(std::span<const CliOption> options, std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const CliOption& option) { return option.name == name; });
    return found == options.end() ? nullptr : &*found;
}
