#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ModbusMaster.h"

// The command line of quorvel-cli:
//   quorvel-cli [--config FILE] [--port NAME] [--baud N] [--params FILE] [--fast] [--lang en|zh]
//               COMMAND [ARGS...]
// Every option that takes a value is accepted as "--option value" and as
// "--option=value"; the global options may also follow the command; "--"
// ends the options. The commands and options are those of cli/CliCommandTable.h.
// The word that ends the options: what follows is the command and its arguments.
inline constexpr std::string_view kEndOfOptions = "--";

struct CliArgs {
    std::optional<std::string> config;
    std::optional<std::string> port;      // in place of "COM", not stored
    std::optional<std::string> baud;      // in place of "BDRT", not stored; decimal, > 0
    std::optional<std::string> params;    // the parameter set's file in place of the settings file
    bool fast = false;                    // fast replies for this run, in place of "FASTREPLY"
    std::optional<std::string> language;  // "en" or "zh" for this run, in place of [UI] LANGUAGE
    bool help = false;
    bool version = false;

    std::string command;
    bool json = false;               // ports, read, diff, provision
    bool longList = false;           // ports --long
    bool showSecrets = false;        // read, diff, send
    bool save = false;               // read
    bool load = false;               // write
    bool defaults = false;           // write
    bool verify = false;             // write
    std::vector<std::string> lines;  // send
    std::string helpTopic;           // help COMMAND

    // provision
    std::string manifest;
    std::vector<std::string> provisionPorts;
    std::optional<std::string> audit;
    bool noVerify = false;
    std::vector<std::string> redo;  // units started without a result, to be handed out again

    // modbus
    bool fromParams = false;
    std::optional<MeterLine> meterLine;  // --line; without it the parameter set's serial group
    uint32_t answerTimeoutMs = ModbusMaster::kDefaultAnswerTimeoutMs;
    std::vector<ModbusRequest> meterCommands;  // the CMD arguments, reading functions only
};

// Parses argv; on a wrong command line returns false with a one-line `error`.
bool ParseCliArgs(int argc, char** argv, CliArgs& args, std::string& error);
