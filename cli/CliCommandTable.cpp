/*
 * Holds quorvel-cli's vocabulary as constant tables: the global options, each command's own
 * options, and the commands with their settings needs, handshake mode, checks and entry points. A
 * switch names a bool member of CliArgs to set, while an option with a value goes through a store
 * function that checks the text and writes it into CliArgs; a false return lets the parser refuse
 * the value with the option's expected text. Each command entry may carry a wrongCommandLine check
 * run over the parsed CliArgs, and sets either runOnDevice, for one session on one device, or run
 * for everything else. The four functions at the end are the way other files reach the tables.
 */
#include "cli/CliCommandTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cli/CliUsage.h"
#include "cli/CliVerify.h"
#include "cli/DeviceCommands.h"
#include "cli/ModbusCommand.h"
#include "cli/PortsCommand.h"
#include "cli/Provision.h"
#include "platform/Language.h"
#include "platform/StrictNumber.h"

namespace {

// A line speed: decimal digits only, above zero, within 32 bits.
bool IsValidBaud(std::string_view text) {
    // Zero passes the number check but is refused here, so "--baud 0" is a wrong command line
    // while "--baud 9600" is kept as its text.
    const std::optional<uint32_t> value = StrictNumber<uint32_t>(text);
    return value && *value > 0;
}

// "A,B,C" into its names; false when a name is empty or given twice.
bool SplitPortList(std::string_view text, std::vector<std::string>& ports) {
    // Cleared first, so a second --ports replaces the list the first one gave instead of adding to
    // it.
    ports.clear();
    for (size_t start = 0;;) {
        // npos is clamped to the text's size so that the last name needs no comma after it. For
        // "A,B": the comma at 1 gives "A", then start 2 finds none, comma becomes 3, "B" is taken
        // and the loop ends. An empty text, "A,,B", a trailing "A," and "A,A" are each refused.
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

bool StoreLanguage(CliArgs& args, const std::string& value) {
    if (!LanguageNamed(value)) return false;
    args.language = value;
    return true;
}

bool StorePorts(CliArgs& args, const std::string& value) {
    return SplitPortList(value, args.provisionPorts);
}

// Appends rather than replaces, so --redo may be given once per unit; the same unit given twice is
// kept twice.
bool StoreRedo(CliArgs& args, const std::string& value) {
    if (value.empty()) return false;
    args.redo.push_back(value);
    return true;
}

// A global option that provisioning's usage lists with its own, as its synopsis names it.
constexpr CliOption kFast = {"--fast", "", TextId::kCliHelpFast, &CliArgs::fast};

// The order here is the order of the usage's option lines. Entries with a null flag must have a
// store function and an expected text for the refusal message.
constexpr CliOption kGlobalOptions[] = {
    {"--config", "FILE", TextId::kCliHelpConfig, nullptr, StoreNonEmpty<&CliArgs::config>,
     TextId::kCliExpectFileName},
    {"--port", "NAME", TextId::kCliHelpPort, nullptr, StoreNonEmpty<&CliArgs::port>,
     TextId::kCliExpectPortName},
    {"--baud", "N", TextId::kCliHelpBaud, nullptr, StoreBaud, TextId::kCliExpectSpeed},
    {"--params", "FILE", TextId::kCliHelpParams, nullptr, StoreNonEmpty<&CliArgs::params>,
     TextId::kCliExpectFileName},
    kFast,
    {"--lang", "en|zh", TextId::kCliHelpLang, nullptr, StoreLanguage, TextId::kCliExpectLanguage},
    {"--help", "", TextId::kCliHelpHelp, &CliArgs::help},
    {"--version", "", TextId::kCliHelpVersion, &CliArgs::version},
};

// Shared by read, diff and send, all three setting the same showSecrets flag.
constexpr CliOption kShowSecrets = {"--show-secrets", "", TextId::kCliHelpShowSecrets, &CliArgs::showSecrets};

// Both switches are accepted one at a time; PortsLineProblem refuses them together.
constexpr CliOption kPortsOptions[] = {
    {"--long", "", TextId::kCliHelpPortsLong, &CliArgs::longList},
    {"--json", "", TextId::kCliHelpPortsJson, &CliArgs::json},
};
constexpr CliOption kReadOptions[] = {
    {"--json", "", TextId::kCliHelpReadJson, &CliArgs::json},
    kShowSecrets,
    {"--save", "", TextId::kCliHelpReadSave, &CliArgs::save},
};
constexpr CliOption kWriteOptions[] = {
    {"--load", "", TextId::kCliHelpWriteLoad, &CliArgs::load},
    {"--defaults", "", TextId::kCliHelpWriteDefaults, &CliArgs::defaults},
    {"--verify", "", TextId::kCliHelpWriteVerify, &CliArgs::verify},
};
constexpr CliOption kDiffOptions[] = {
    {"--json", "", TextId::kCliHelpDiffJson, &CliArgs::json},
    kShowSecrets,
};
constexpr CliOption kProvisionOptions[] = {
    {"--manifest", "UNITS.csv", TextId::kCliHelpManifest, nullptr, StoreNonEmpty<&CliArgs::manifest>,
     TextId::kCliExpectFileName},
    {"--ports", "NAME[,NAME...]", TextId::kCliHelpProvisionPorts, nullptr, StorePorts,
     TextId::kCliExpectPortList},
    {"--audit", "FILE", TextId::kCliHelpAudit, nullptr, StoreNonEmpty<&CliArgs::audit>,
     TextId::kCliExpectFileName},
    {"--no-verify", "", TextId::kCliHelpNoVerify, &CliArgs::noVerify},
    {"--json", "", TextId::kCliHelpProvisionJson, &CliArgs::json},
    kFast,
    {"--redo", "UNIT", TextId::kCliHelpRedo, nullptr, StoreRedo, TextId::kCliExpectUnit},
};
// Send's only option; its LINE words are operands, handled through Operands::kLines.
constexpr CliOption kSendOptions[] = {kShowSecrets};

bool StoreMeterLine(CliArgs& args, const std::string& value) {
    MeterLine line;
    if (!ParseMeterLine(value, line)) return false;
    args.meterLine = line;
    return true;
}

bool StoreAnswerTimeout(CliArgs& args, const std::string& value) {
    const std::optional<uint32_t> timeoutMs = StrictNumber<uint32_t>(value);
    // A timeout of zero is refused; "--timeout 500" sets 500 ms, and without the option the
    // ModbusMaster default stays.
    if (!timeoutMs || *timeoutMs == 0) return false;
    args.answerTimeoutMs = *timeoutMs;
    return true;
}

constexpr CliOption kModbusOptions[] = {
    {"--json", "", TextId::kCliHelpModbusJson, &CliArgs::json},
    {"--line", "B,D,P,S", TextId::kCliHelpMeterLine, nullptr, StoreMeterLine, TextId::kCliExpectMeterLine},
    {"--timeout", "MS", TextId::kCliHelpTimeout, nullptr, StoreAnswerTimeout, TextId::kCliExpectTimeout},
    {"--from-params", "", TextId::kCliHelpFromParams, &CliArgs::fromParams},
};

std::optional<TextId> PortsLineProblem(const CliArgs& args) {
    if (args.longList && args.json) return TextId::kCliPortsLongOrJson;
    return std::nullopt;
}

// A bare write would overwrite a device with defaults nobody asked for.
std::optional<TextId> WriteLineProblem(const CliArgs& args) {
    // Exactly one of --load and --defaults is needed. Both given yields kCliWriteLoadOrDefaults,
    // neither yields kCliWriteNeedsSource.
    if (args.load != args.defaults) return std::nullopt;
    return args.load ? TextId::kCliWriteLoadOrDefaults : TextId::kCliWriteNeedsSource;
}

std::optional<TextId> SendLineProblem(const CliArgs& args) {
    if (args.lines.empty()) return TextId::kCliSendNeedsLine;
    return std::nullopt;
}

std::optional<TextId> ModbusLineProblem(const CliArgs& args) {
    // Checked before the operand rules, so a --baud is the one message reported even when the
    // operands are wrong too.
    if (args.baud) return TextId::kCliModbusNotBaud;
    // The two sources of requests exclude each other, and one of them is required.
    if (args.fromParams && !args.meterCommands.empty()) return TextId::kCliModbusParamsOrCommands;
    if (!args.fromParams && args.meterCommands.empty()) return TextId::kCliModbusNeedsCommands;
    return std::nullopt;
}

std::optional<TextId> ProvisionLineProblem(const CliArgs& args) {
    // Empty means the option never came, since StoreNonEmpty refuses an empty file name.
    if (args.manifest.empty()) return TextId::kCliProvisionNeedsManifest;
    if (args.provisionPorts.empty()) return TextId::kCliProvisionNeedsPorts;
    return std::nullopt;
}

// The order is the usage's command order. Designated initializers must follow CliCommand's field
// order; unnamed fields keep their defaults, so every entry reads settings and needs a device
// unless it says otherwise, as ports and help do.
constexpr CliCommand kCommands[] = {
    {.name = "ports",
     .synopsis = "[--long | --json]",
     .summary = TextId::kCliSummaryPorts,
     .options = kPortsOptions,
     .needsDevice = false,
     .wrongCommandLine = PortsLineProblem,
     .run = RunPortsCommand},
    {.name = "connect",
     .summary = TextId::kCliSummaryConnect,
     .handshake = Handshake::kAlways,
     .runOnDevice = RunConnect},
    {.name = "read",
     .synopsis = "[--json] [--show-secrets] [--save]",
     .summary = TextId::kCliSummaryRead,
     .options = kReadOptions,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunRead},
    {.name = "write",
     .synopsis = "(--load | --defaults) [--verify]",
     .summary = TextId::kCliSummaryWrite,
     .options = kWriteOptions,
     .paramSet = ParamSetNeed::kWithLoad,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = WriteLineProblem,
     .runOnDevice = RunWrite},
    {.name = "diff",
     .synopsis = "[--json] [--show-secrets]",
     .summary = TextId::kCliSummaryDiff,
     .options = kDiffOptions,
     .paramSet = ParamSetNeed::kAlways,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunDiff},
    {.name = "provision",
     .synopsis = "--manifest UNITS.csv --ports NAME[,NAME...] [--audit FILE]\n"
                 "[--no-verify] [--json] [--fast] [--redo UNIT]...",
     .summary = TextId::kCliSummaryProvision,
     .options = kProvisionOptions,
     .paramSet = ParamSetNeed::kAlways,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = ProvisionLineProblem,
     .run = RunProvision},
    {.name = "version",
     .summary = TextId::kCliSummaryVersion,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunVersion},
    {.name = "restart",
     .summary = TextId::kCliSummaryRestart,
     .handshake = Handshake::kPerDevicePort,
     .runOnDevice = RunRestart},
    {.name = "send",
     .synopsis = "[--show-secrets] LINE...",
     .summary = TextId::kCliSummarySend,
     .options = kSendOptions,
     .operands = Operands::kLines,
     .handshake = Handshake::kPerDevicePort,
     .wrongCommandLine = SendLineProblem,
     .beforePort = CheckSendLines,
     .runOnDevice = RunSend},
    {.name = "modbus",
     .synopsis = "[--json] [--line B,D,P,S] [--timeout MS] (--from-params | CMD...)",
     .summary = TextId::kCliSummaryModbus,
     .options = kModbusOptions,
     .operands = Operands::kMeterCommands,
     .wrongCommandLine = ModbusLineProblem,
     .run = RunModbusCommand},
    {.name = "help",
     .synopsis = "[COMMAND]",
     .summary = TextId::kCliSummaryHelp,
     .operands = Operands::kCommandName,
     .readsSettings = false,
     .needsDevice = false,
     .run = RunHelp},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const CliCommand> CliCommands() {
    return kCommands;
}

const CliCommand* FindCliCommand(std::string_view name) {
    // A linear search for the exact name; the pointer returned points into the table itself.
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const CliCommand& command) { return command.name == name; });
    return found == std::end(kCommands) ? nullptr : found;
}

std::span<const CliOption> GlobalCliOptions() {
    return kGlobalOptions;
}

// Searches whichever table it is given, so the same lookup serves the global options and a
// command's own.
const CliOption* FindCliOption(std::span<const CliOption> options, std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const CliOption& option) { return option.name == name; });
    return found == options.end() ? nullptr : &*found;
}
