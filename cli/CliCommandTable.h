#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/CliArgs.h"
#include "cli/CliOutcome.h"
#include "platform/Result.h"
#include "platform/Texts.h"

class CDtuDevice;
struct SessionSettings;

// The one table of quorvel-cli's commands and options. The parser, the usage
// texts, the dispatch and (checked by a test) the bash completion all read it.

// One option: a switch sets `flag`; an option with a value hands it to
// `store`, which refuses a value that is not `expected`.
struct CliOption {
    std::string_view name;            // "--json"
    std::string_view valueName = {};  // "FILE"; "" for a switch
    TextId help;                      // one line for the usage
    bool CliArgs::*flag = nullptr;
    bool (*store)(CliArgs& args, const std::string& value) = nullptr;
    std::optional<TextId> expected = {};  // what the value must be, for the message refusing it
};

// The words after the command that are not options.
enum class Operands {
    kNone,
    kLines,          // send: one or more; the first ends the options
    kCommandName,    // help: at most one, a command of this table
    kMeterCommands,  // modbus: collection commands in hex ("0103000A0002"), reading functions only
};

enum class ParamSetNeed { kNone, kAlways, kWithLoad };  // kWithLoad: only with --load

enum class Handshake {
    kNone,           // the command does not talk to a DTU
    kPerDevicePort,  // when "DEVCOM" is "串口1", as the window's read does
    kAlways,         // connect: the handshake is the command
};

struct CliCommand {
    std::string_view name;
    std::string_view synopsis = {};  // what follows the name in the usage; '\n' continues it
    TextId summary;                  // the usage's description; '\n' continues it
    std::span<const CliOption> options = {};
    Operands operands = Operands::kNone;
    bool readsSettings = true;  // the settings file is chosen and its code page applied
    bool needsDevice = true;    // the settings are checked, the device log goes to standard error
    ParamSetNeed paramSet = ParamSetNeed::kNone;
    Handshake handshake = Handshake::kNone;
    // A combination of options the command cannot run with: the one-line
    // message, or none when it can run.
    std::optional<TextId> (*wrongCommandLine)(const CliArgs& args) = nullptr;
    // What makes the command fail before the port is opened (exit 1), or nullptr.
    Result (*beforePort)(const CliArgs& args) = nullptr;
    // The command on the one device of its session (opened, handshake run).
    Outcome (*runOnDevice)(const CliArgs& args, CDtuDevice& device,
                           const SessionSettings& settings) = nullptr;
    // A command that is not one session on one device: no port, or many.
    Outcome (*run)(const CliArgs& args) = nullptr;
};

std::span<const CliCommand> CliCommands();
// nullptr when `name` is no command.
const CliCommand* FindCliCommand(std::string_view name);

// The options every command takes, before or after its name.
std::span<const CliOption> GlobalCliOptions();
// nullptr when `name` is not among `options`.
const CliOption* FindCliOption(std::span<const CliOption> options, std::string_view name);
