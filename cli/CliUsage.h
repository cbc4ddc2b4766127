#pragma once

#include <string>

#include "cli/CliOutcome.h"

struct CliArgs;
struct CliCommand;

// The usage texts, made from the command table.

// quorvel-cli --help: the global options and every command.
std::string CliUsage();

// quorvel-cli COMMAND --help, quorvel-cli help COMMAND: that command's synopsis,
// what it does and its own options.
std::string CommandUsage(const CliCommand& command);

// `help [COMMAND]`: the usage of COMMAND, or CliUsage(), on standard output.
Outcome RunHelp(const CliArgs& args);
