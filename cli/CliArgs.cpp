#include "cli/CliArgs.h"

#include <string_view>

namespace {

bool IsCommand(std::string_view name) {
    for (std::string_view known : {"ports", "connect", "read", "write", "version", "restart", "send"})
        if (name == known) return true;
    return false;
}

// Takes the value of a global option; false when it is missing.
bool TakeValue(int argc, char** argv, int& i, std::optional<std::string>& value, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string("option ") + argv[i] + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

bool ParseCommandOption(CliArgs& args, std::string_view option, std::string& error) {
    if (args.command == "read" && option == "--json") {
        args.json = true;
    } else if (args.command == "read" && option == "--show-secrets") {
        args.showSecrets = true;
    } else if (args.command == "read" && option == "--save") {
        args.save = true;
    } else if (args.command == "write" && option == "--load") {
        args.load = true;
    } else {
        error = "unknown option for " + args.command + ": " + std::string(option);
        return false;
    }
    return true;
}

}  // namespace

bool ParseCliArgs(int argc, char** argv, CliArgs& args, std::string& error) {
    int i = 1;
    for (; i < argc && args.command.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            return true;
        }
        if (arg == "--config") {
            if (!TakeValue(argc, argv, i, args.config, error)) return false;
        } else if (arg == "--port") {
            if (!TakeValue(argc, argv, i, args.port, error)) return false;
        } else if (arg == "--baud") {
            if (!TakeValue(argc, argv, i, args.baud, error)) return false;
        } else if (arg.starts_with("-")) {
            error = "unknown option: " + std::string(arg);
            return false;
        } else if (IsCommand(arg)) {
            args.command = arg;
        } else {
            error = "unknown command: " + std::string(arg);
            return false;
        }
    }
    if (args.command.empty()) {
        error = "missing command (ports, connect, read, write, version, restart, send)";
        return false;
    }
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            return true;
        }
        if (args.command == "send") {
            args.lines.emplace_back(arg);
        } else if (!ParseCommandOption(args, arg, error)) {
            return false;
        }
    }
    if (args.command == "send" && args.lines.empty()) {
        error = "send needs at least one command line";
        return false;
    }
    return true;
}

const char* CliUsage() {
    return "Usage: quorvel-cli [--config FILE] [--port NAME] [--baud N] COMMAND [ARGS...]\n"
           "\n"
           "Options:\n"
           "  --config FILE   settings file to use in place of the default config.ini\n"
           "  --port NAME     serial port for this run (ttyUSB0 or /dev/...), not stored\n"
           "  --baud N        line speed for this run, not stored\n"
           "  --help          this text\n"
           "\n"
           "Commands:\n"
           "  ports                              list the serial ports\n"
           "  connect                            enter configuration mode (up to four attempts)\n"
           "  read [--json] [--show-secrets] [--save]\n"
           "                                     read all parameters from the device\n"
           "  write [--load]                     write all parameters to the device\n"
           "  version                            query the device's software version\n"
           "  restart                            restart the device\n"
           "  send LINE...                       send command lines (\"\\r\\n\" is appended)\n"
           "\n"
           "Device log lines go to standard error. Exit status: 0 done, 1 failed,\n"
           "2 wrong command line, 130 stopped by Ctrl-C.\n";
}
