#include "cli/CliArgs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kCommands[] = {"ports",     "connect", "read",    "write", "diff",
                                          "provision", "version", "restart", "send",  "modbus"};
constexpr const char* kCommandList =
    "ports, connect, read, write, diff, provision, version, restart, send, modbus";
constexpr std::string_view kGlobalOptions[] = {"--help",   "-h",       "--version", "--fast",
                                               "--config", "--params", "--port",    "--baud"};

// A switch that belongs to one command.
struct CommandFlag {
    std::string_view command;
    std::string_view name;
    bool CliArgs::*member;
};
constexpr CommandFlag kCommandFlags[] = {
    {"ports", "--long", &CliArgs::longList},     {"ports", "--json", &CliArgs::json},
    {"read", "--json", &CliArgs::json},          {"read", "--show-secrets", &CliArgs::showSecrets},
    {"read", "--save", &CliArgs::save},          {"write", "--load", &CliArgs::load},
    {"write", "--defaults", &CliArgs::defaults}, {"write", "--verify", &CliArgs::verify},
    {"diff", "--json", &CliArgs::json},          {"diff", "--show-secrets", &CliArgs::showSecrets},
    {"provision", "--json", &CliArgs::json},     {"provision", "--no-verify", &CliArgs::noVerify},
    {"provision", "--fast", &CliArgs::fast},     {"send", "--show-secrets", &CliArgs::showSecrets},
};

bool IsCommand(std::string_view name) {
    return std::find(std::begin(kCommands), std::end(kCommands), name) != std::end(kCommands);
}

bool IsGlobalOption(std::string_view arg) {
    const std::string_view name = arg.substr(0, arg.find('='));
    return std::find(std::begin(kGlobalOptions), std::end(kGlobalOptions), name) != std::end(kGlobalOptions);
}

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

enum class Outcome { Taken, NotMine, Failed };

class Parser {
public:
    Parser(int argc, char** argv, CliArgs& args, std::string& error)
        : argc(argc), argv(argv), args(args), error(error) {}

    bool Run() {
        for (index = 1; index < argc && !args.help && !args.version; ++index) {
            const std::string_view arg = argv[index];
            if (args.command == "send" && (linesStarted || !arg.starts_with('-'))) {
                linesStarted = true;
                args.lines.emplace_back(arg);
            } else if (args.command == "send" && arg == "--") {
                linesStarted = true;
            } else if (args.command == "modbus" && (modbusRest || !IsGlobalOption(arg))) {
                // Its own options are parsed by the command; after "--" every argument is its own.
                modbusRest = modbusRest || arg == "--";
                args.modbusArgs.emplace_back(arg);
            } else if (!arg.starts_with('-')) {
                if (!TakeCommand(arg)) return false;
            } else if (!TakeOption(arg)) {
                return false;
            }
        }
        return args.help || args.version || CheckComplete();
    }

private:
    bool TakeCommand(std::string_view arg) {
        if (!args.command.empty())
            return Fail("unexpected argument for " + args.command + ": " + std::string(arg));
        if (!IsCommand(arg)) return Fail("unknown command: " + std::string(arg));
        args.command = arg;
        return true;
    }

    bool TakeOption(std::string_view arg) {
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        name = arg.substr(0, equals);
        inlineValue.reset();
        if (equals != std::string_view::npos) inlineValue = std::string(arg.substr(equals + 1));

        for (Outcome outcome : {GlobalOption(), CommandOption()}) {
            if (outcome == Outcome::Taken) return true;
            if (outcome == Outcome::Failed) return false;
        }
        if (args.command.empty()) return Fail("unknown option: " + std::string(name));
        return Fail("unknown option for " + args.command + ": " + std::string(name));
    }

    Outcome GlobalOption() {
        if (name == "--help" || name == "-h") return Flag(args.help);
        if (name == "--version") return Flag(args.version);
        if (name == "--fast") return Flag(args.fast);
        if (name == "--config") return FileValue(args.config);
        if (name == "--params") return FileValue(args.params);
        if (name == "--port") {
            if (!TakeValue() || !NonEmpty("a port name (ttyUSB0 or /dev/...)")) return Outcome::Failed;
            args.port = value;
            return Outcome::Taken;
        }
        if (name == "--baud") {
            if (!TakeValue()) return Outcome::Failed;
            if (!IsValidBaud(value)) return Invalid("a line speed in bits per second, such as 9600");
            args.baud = value;
            return Outcome::Taken;
        }
        return Outcome::NotMine;
    }

    Outcome CommandOption() {
        for (const CommandFlag& flag : kCommandFlags)
            if (flag.command == args.command && flag.name == name) return Flag(args.*flag.member);
        if (args.command != "provision") return Outcome::NotMine;
        if (name == "--audit") return FileValue(args.audit);
        if (name == "--manifest") {
            std::optional<std::string> manifest;
            const Outcome outcome = FileValue(manifest);
            if (manifest) args.manifest = *manifest;
            return outcome;
        }
        if (name == "--redo") {
            if (!TakeValue() || !NonEmpty("a unit of the manifest")) return Outcome::Failed;
            args.redo.push_back(value);
            return Outcome::Taken;
        }
        if (name == "--ports") {
            if (!TakeValue()) return Outcome::Failed;
            if (!SplitPortList(value, args.provisionPorts))
                return Invalid("port names separated by commas, each once");
            return Outcome::Taken;
        }
        return Outcome::NotMine;
    }

    Outcome Flag(bool& flag) {
        if (inlineValue) {
            Fail("option " + std::string(name) + " takes no value");
            return Outcome::Failed;
        }
        flag = true;
        return Outcome::Taken;
    }

    Outcome FileValue(std::optional<std::string>& target) {
        if (!TakeValue() || !NonEmpty("a file name")) return Outcome::Failed;
        target = value;
        return Outcome::Taken;
    }

    // The option's value: after '=' or the next argument.
    bool TakeValue() {
        if (inlineValue) {
            value = *inlineValue;
            return true;
        }
        if (index + 1 >= argc) return Fail("option " + std::string(name) + " needs a value");
        value = argv[++index];
        return true;
    }

    bool NonEmpty(const char* expected) {
        if (!value.empty()) return true;
        Invalid(expected);
        return false;
    }

    Outcome Invalid(const char* expected) {
        Fail("invalid value for " + std::string(name) + ": \"" + value + "\" (expected " + expected + ")");
        return Outcome::Failed;
    }

    bool Fail(const std::string& message) {
        error = message;
        return false;
    }

    bool CheckComplete() {
        if (args.command.empty()) return Fail(std::string("missing command (") + kCommandList + ")");
        if (args.command == "ports" && args.longList && args.json)
            return Fail("ports takes --long or --json, not both");
        if (args.command == "write" && args.load == args.defaults)
            return Fail(args.load ? "write takes --load or --defaults, not both"
                                  : "write needs --load (the saved parameter set) or --defaults "
                                    "(the built-in defaults)");
        if (args.command == "send" && args.lines.empty()) return Fail("send needs at least one command line");
        if (args.command == "provision" && args.manifest.empty())
            return Fail("provision needs --manifest FILE");
        if (args.command == "provision" && args.provisionPorts.empty())
            return Fail("provision needs --ports NAME[,NAME...]");
        if (args.command == "modbus" && args.baud)
            return Fail("modbus takes the meter's speed from --line or the parameter set, not --baud");
        if (args.command == "modbus") return ParseModbusOptions(args.modbusArgs, args.modbus, error);
        return true;
    }

    const int argc;
    char** const argv;
    CliArgs& args;
    std::string& error;
    int index = 1;
    bool linesStarted = false;  // send: every later argument is a line
    bool modbusRest = false;    // modbus: "--" seen
    std::string_view name;      // the option being parsed, without "=value"
    std::optional<std::string> inlineValue;
    std::string value;
};

}  // namespace

bool ParseCliArgs(int argc, char** argv, CliArgs& args, std::string& error) {
    return Parser(argc, argv, args, error).Run();
}

const char* CliUsage() {
    return "Usage: quorvel-cli [OPTIONS] COMMAND [ARGS...]\n"
           "\n"
           "Options (also as --option=value):\n"
           "  --config FILE   settings file to use in place of the default config.ini\n"
           "  --port NAME     serial port for this run (ttyUSB0 or /dev/...), not stored\n"
           "  --baud N        line speed for this run, not stored\n"
           "  --params FILE   parameter set file in place of the settings file's section AT\n"
           "  --fast          end each command as soon as its answer is complete\n"
           "  --help          this text\n"
           "  --version       the program's version\n"
           "\n"
           "Commands:\n"
           "  ports [--long | --json]            list the serial ports\n"
           "  connect                            enter configuration mode (up to four attempts)\n"
           "  read [--json] [--show-secrets] [--save]\n"
           "                                     read all parameters from the device\n"
           "  write (--load | --defaults) [--verify]\n"
           "                                     write all parameters to the device\n"
           "  diff [--json] [--show-secrets]     compare the device with the saved parameter set\n"
           "  provision --manifest UNITS.csv --ports NAME[,NAME...] [--audit FILE]\n"
           "            [--no-verify] [--json] [--fast] [--redo UNIT]...\n"
           "                                     write one parameter set with per-unit fields\n"
           "                                     to several DTUs at once\n"
           "  version                            query the device's software version\n"
           "  restart                            restart the device\n"
           "  send [--show-secrets] LINE...      send command lines (\"\\r\\n\" is appended)\n"
           "  modbus [--json] [--line B,D,P,S] [--timeout MS] (--from-params | CMD...)\n"
           "                                     check collection commands (0103000A0002) against\n"
           "                                     a meter on the port (Modbus RTU, reading only)\n"
           "\n"
           "Device log lines go to standard error. Exit status: 0 done, 1 failed,\n"
           "2 wrong command line, 3 differences found (diff, write --verify, provision)\n"
           "or a command without a normal answer (modbus),\n"
           "128+N ended by signal N (130 for Ctrl-C).\n";
}
