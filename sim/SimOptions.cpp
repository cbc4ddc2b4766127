#include "sim/SimOptions.h"

#include <cctype>
#include <limits>

namespace {

bool ParseCount(const std::string& text, uint64_t max, uint64_t& value) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return value <= max;
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string SimUsage() {
    return R"(Usage: quorvel-dtusim [OPTIONS]

A simulated DTU on a pseudo-terminal. Prints the terminal's path as the first
line on standard output, then serves until a signal ends it (exit status 128 +
the signal: SIGTERM, SIGINT, SIGHUP, ...). Every received
command line is traced as "RX <line>" on standard error (or --log FILE).

  --link PATH          also make PATH a symlink to the terminal (removed at exit)
  --store FILE         load the parameters from FILE if it exists; save every change
  --log FILE           write the trace to FILE instead of standard error
  --trace-aa           trace every received 0xAA as "AA <microseconds>"
  --trace-speed        trace the line speed set on the terminal as "SPEED <baud>"
                       when bytes arrive at a speed not traced before (0: not a
                       standard speed)
  --unplug-after N     close the terminal after the N-th command is answered, then exit

Handshake:
  --boot-aa N          answer "+++" after N 0xAA bytes (default 3)
  --no-handshake       never answer the handshake
  --handshake-noise N  send N bytes of boot messages before "+++"
  --strict-boot        answer the handshake only while booting (after start or
                       restart); by default a new run of 0xAA is answered again,
                       as if the device had been powered up anew

Answers (fault modes, combinable):
  --ok-after-query     send "OK\r\n" after every "+" line
  --silent             never answer commands (settings still take effect)
  --late MS            wait MS milliseconds before each answer
  --late-answer NAME:MS  wait MS milliseconds more before answering commands
                       NAME; later answers queue behind it (repeatable)
  --split              send answers in pieces of 8 bytes, 30 ms apart
  --error NAME         answer "ERROR,1" to commands NAME and do not execute them
                       (repeatable)
  --ignore NAME        answer settings NAME "OK" but keep the old value, as a
                       device that does not take a setting (repeatable)
  --busy NAME          answer "BUSY" to settings NAME and do not execute them
                       (repeatable)
  --garbage            answer every command with garbage (no '+', no "OK")
  --answer-from NAME:K answer commands NAME correctly only from their K-th time;
                       before, a query gets "OK\r\n" and a setting nothing
                       (repeatable)
  --bad-mdbcmd I       answer "AT$READMDBCMD=I#" with a malformed line (repeatable)
  --pace               send at the line speed set on the terminal (10 bits a byte)
  --lf                 end every answer line with "\n" alone instead of "\r\n"

  --help               this text
  --version            the program's name and version
)";
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    SimBehaviour& behaviour = options.behaviour;
    constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto needValue = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                error = option + ": missing value";
                return false;
            }
            value = args[++i];
            return true;
        };
        const auto needCount = [&](uint64_t max, uint64_t& count) {
            std::string text;
            if (!needValue(text)) return false;
            if (!ParseCount(text, max, count)) {
                error = option + ": not a number: " + text;
                return false;
            }
            return true;
        };
        std::string text;
        uint64_t count = 0;
        // "NAME:N": the name in upper case into `name`, N into `count`.
        const auto needNamedCount = [&](uint64_t max, const std::string& what, std::string& name) {
            std::string value;
            if (!needValue(value)) return false;
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !ParseCount(value.substr(colon + 1), max, count)) {
                error = option + ": expected NAME:" + what + ", got " + value;
                return false;
            }
            name = UpperCase(value.substr(0, colon));
            return true;
        };
        if (option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--link") {
            if (!needValue(options.linkPath)) return false;
        } else if (option == "--store") {
            if (!needValue(options.storePath)) return false;
        } else if (option == "--log") {
            if (!needValue(options.logPath)) return false;
        } else if (option == "--trace-aa") {
            behaviour.traceAa = true;
        } else if (option == "--trace-speed") {
            behaviour.traceSpeed = true;
        } else if (option == "--unplug-after") {
            if (!needCount(std::numeric_limits<uint64_t>::max() >> 1, options.unplugAfter)) return false;
        } else if (option == "--boot-aa") {
            if (!needCount(kMax32, count)) return false;
            behaviour.bootAa = static_cast<uint32_t>(count);
        } else if (option == "--no-handshake") {
            behaviour.noHandshake = true;
        } else if (option == "--handshake-noise") {
            if (!needCount(kMax32, count)) return false;
            behaviour.handshakeNoise = static_cast<uint32_t>(count);
        } else if (option == "--strict-boot") {
            behaviour.strictBoot = true;
        } else if (option == "--ok-after-query") {
            behaviour.okAfterQuery = true;
        } else if (option == "--silent") {
            behaviour.silent = true;
        } else if (option == "--late") {
            if (!needCount(kMax32 / 1000, count)) return false;
            behaviour.lateMs = static_cast<uint32_t>(count);
        } else if (option == "--split") {
            behaviour.split = true;
        } else if (option == "--error") {
            if (!needValue(text)) return false;
            behaviour.errorNames.insert(UpperCase(text));
        } else if (option == "--ignore") {
            if (!needValue(text)) return false;
            behaviour.ignoredNames.insert(UpperCase(text));
        } else if (option == "--busy") {
            if (!needValue(text)) return false;
            behaviour.busyNames.insert(UpperCase(text));
        } else if (option == "--garbage") {
            behaviour.garbage = true;
        } else if (option == "--answer-from") {
            if (!needNamedCount(kMax32, "K", text)) return false;
            behaviour.answerFrom[text] = static_cast<uint32_t>(count);
        } else if (option == "--late-answer") {
            if (!needNamedCount(kMax32 / 1000, "MS", text)) return false;
            behaviour.lateAnswers[text] = static_cast<uint32_t>(count);
        } else if (option == "--bad-mdbcmd") {
            if (!needCount(kMax32, count)) return false;
            behaviour.badCollectReads.insert(static_cast<uint32_t>(count));
        } else if (option == "--pace") {
            behaviour.pace = true;
        } else if (option == "--lf") {
            behaviour.lineFeedOnly = true;
        } else {
            error = "unknown option: " + option;
            return false;
        }
    }
    return true;
}
