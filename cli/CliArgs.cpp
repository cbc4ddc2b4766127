/*
 * Turns the program's arguments into a CliArgs in one pass, failing at the first problem with
 * `error` set. Each argument is either an option, looked up among the global options first and
 * then the chosen command's, or a word: the first word names the command and later ones are its
 * operands, taken according to the command's Operands kind. Parsing stops as soon as help or
 * version is set; otherwise the end requires a command and runs that command's own check of the
 * whole line.
 */
#include "cli/CliArgs.h"

#include <string_view>

#include "cli/CliCommandTable.h"
#include "device/ModbusRequest.h"
#include "platform/Texts.h"

namespace {

// Looked up as "--help", so both spellings reach the same global option.
constexpr std::string_view kShortHelp = "-h";

// "ports, connect, ..." for the message of a missing command.
std::string CommandList() {
    std::string list;
    for (const CliCommand& command : CliCommands()) {
        if (!list.empty()) list += ", ";
        list += command.name;
    }
    return list;
}

class Parser {
public:
    Parser(int argc, char** argv, CliArgs& args, std::string& error)
        : argc(argc), argv(argv), args(args), error(error) {}

    bool Run() {
        // `index` is a member so TakeValue can step past an option's value; once help or version
        // is set, later arguments are not checked at all.
        for (index = 1; index < argc && !args.help && !args.version; ++index) {
            const std::string_view arg = argv[index];
            // Only the first "--" ends the options; a second one is taken as a word.
            if (!optionsEnded && arg == kEndOfOptions) {
                optionsEnded = true;
            } else if (optionsEnded || !arg.starts_with('-')) {
                if (!TakeWord(arg)) return false;
            } else if (!TakeOption(arg)) {
                return false;
            }
        }
        return args.help || args.version || CheckComplete();
    }

private:
    // A word that is not an option: the command, or one of its operands.
    bool TakeWord(std::string_view arg) {
        if (!command) return TakeCommand(arg);
        switch (command->operands) {
            case Operands::kLines:
                // From the first line on, every argument is a line, even one beginning with '-'.
                optionsEnded = true;  // "send AT --help" sends "--help"
                args.lines.emplace_back(arg);
                return true;
            case Operands::kCommandName:
                // A second command name after the topic falls through to the unexpected-argument
                // message.
                if (!args.helpTopic.empty()) break;
                if (!FindCliCommand(arg)) return Fail(Text(TextId::kCliUnknownCommand, {arg}));
                args.helpTopic = arg;
                return true;
            case Operands::kMeterCommands: {
                ModbusRequest request;
                if (Result parsed = ParseModbusCommand(arg, request); !parsed)
                    return Fail(Text(TextId::kCliOperandRefused, {args.command, parsed.message()}));
                args.meterCommands.push_back(request);
                return true;
            }
            case Operands::kNone:
                break;
        }
        return Fail(Text(TextId::kCliUnexpectedArgument, {args.command, arg}));
    }

    bool TakeCommand(std::string_view arg) {
        command = FindCliCommand(arg);
        if (!command) return Fail(Text(TextId::kCliUnknownCommand, {arg}));
        args.command = arg;
        return true;
    }

    bool TakeOption(std::string_view arg) {
        // Only long options carry "=value": "--baud=9600" gives name "--baud" and value "9600",
        // "--baud=" an empty value, while "-b=1" is looked up whole.
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        name = arg.substr(0, equals);
        inlineValue.reset();
        if (equals != std::string_view::npos) inlineValue = std::string(arg.substr(equals + 1));

        // Global options are searched first, so a command option of the same name is never
        // reached.
        const CliOption* option = FindCliOption(GlobalCliOptions(), name == kShortHelp ? "--help" : name);
        if (!option && command) option = FindCliOption(command->options, name);
        // An option before the command cannot be one of a command's own, so it is unknown.
        if (!option && !command) return Fail(Text(TextId::kCliUnknownOption, {name}));
        if (!option) return Fail(Text(TextId::kCliUnknownOptionFor, {args.command, name}));
        if (option->flag) {
            if (inlineValue) return Fail(Text(TextId::kCliOptionTakesNoValue, {name}));
            args.*option->flag = true;
            return true;
        }
        if (!TakeValue()) return false;
        if (!option->store(args, value))
            return Fail(Text(TextId::kCliInvalidValue, {name, value, Text(option->expected.value())}));
        return true;
    }

    // The option's value: after '=' or the next argument.
    bool TakeValue() {
        if (inlineValue) {
            value = *inlineValue;
            return true;
        }
        // The next argument is taken as the value even when it starts with '-': "--port --help"
        // sets the port to "--help".
        if (index + 1 >= argc) return Fail(Text(TextId::kCliOptionNeedsValue, {name}));
        value = argv[++index];
        return true;
    }

    bool Fail(const std::string& message) {
        error = message;
        return false;
    }

    bool CheckComplete() {
        if (!command) return Fail(Text(TextId::kCliMissingCommand, {CommandList()}));
        const std::optional<TextId> problem =
            command->wrongCommandLine ? command->wrongCommandLine(args) : std::nullopt;
        return problem ? Fail(Text(*problem)) : true;
    }

    const int argc;
    char** const argv;
    CliArgs& args;
    std::string& error;
    int index = 1;
    const CliCommand* command = nullptr;
    bool optionsEnded = false;  // after "--", or after send's first line
    // Points into argv or into the argument's own text, which outlives the parse.
    std::string_view name;      // the option being parsed, without "=value"
    std::optional<std::string> inlineValue;
    std::string value;
};

}  // namespace

bool ParseCliArgs(int argc, char** argv, CliArgs& args, std::string& error) {
    return Parser(argc, argv, args, error).Run();
}
