#include "sim/SimOptions.h"

#include <cctype>
#include <limits>
#include <set>
#include <string_view>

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

constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kMaxMs = kMax32 / 1000;

// The command line read one option at a time; an option's value follows it.
// A value that is missing or wrong sets the error, naming the option.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& args, std::string& error) : args(args), error(error) {}

    bool Next() { return ++index < args.size(); }
    const std::string& Option() const { return args[index]; }

    bool Value(std::string& value) {
        if (index + 1 >= args.size()) {
            error = Option() + ": missing value";
            return false;
        }
        value = args[++index];
        return true;
    }

    bool Count(uint64_t max, uint64_t& count) {
        std::string text;
        if (!Value(text)) return false;
        if (ParseCount(text, max, count)) return true;
        error = Option() + ": not a number: " + text;
        return false;
    }

    // "NAME:N": the name in upper case, N at most `max`; `what` names N in the error.
    bool NamedCount(uint64_t max, const std::string& what, std::string& name, uint64_t& count) {
        std::string value;
        if (!Value(value)) return false;
        const size_t colon = value.rfind(':');
        if (colon == std::string::npos || colon == 0 || !ParseCount(value.substr(colon + 1), max, count)) {
            error = Option() + ": expected NAME:" + what + ", got " + value;
            return false;
        }
        name = UpperCase(value.substr(0, colon));
        return true;
    }

private:
    const std::vector<std::string>& args;
    std::string& error;
    size_t index = static_cast<size_t>(-1);  // before the first
};

// What a part of the option chain made of the option in hand.
enum class Parsed { kTaken, kFailed, kUnknown };

Parsed Taken(bool valueOk) {
    return valueOk ? Parsed::kTaken : Parsed::kFailed;
}

// Options of the program itself: help, files, the unplug.
Parsed ParseProgramOption(OptionReader& reader, SimOptions& options) {
    const std::string& option = reader.Option();
    if (option == "--help") {
        options.help = true;
    } else if (option == "--version") {
        options.version = true;
    } else if (option == "--link") {
        return Taken(reader.Value(options.linkPath));
    } else if (option == "--store") {
        return Taken(reader.Value(options.storePath));
    } else if (option == "--log") {
        return Taken(reader.Value(options.logPath));
    } else if (option == "--unplug-after") {
        return Taken(reader.Count(std::numeric_limits<uint64_t>::max() >> 1, options.unplugAfter));
    } else {
        return Parsed::kUnknown;
    }
    return Parsed::kTaken;
}

// Options that only switch a behaviour on.
struct BehaviourFlag {
    std::string_view option;
    bool SimBehaviour::*member;
};
constexpr BehaviourFlag kBehaviourFlags[] = {
    {"--trace-aa", &SimBehaviour::traceAa},       {"--no-handshake", &SimBehaviour::noHandshake},
    {"--strict-boot", &SimBehaviour::strictBoot}, {"--ok-after-query", &SimBehaviour::okAfterQuery},
    {"--silent", &SimBehaviour::silent},          {"--split", &SimBehaviour::split},
    {"--garbage", &SimBehaviour::garbage},        {"--pace", &SimBehaviour::pace},
    {"--lf", &SimBehaviour::lineFeedOnly},        {"--trace-speed", &SimBehaviour::traceSpeed},
};

Parsed ParseBehaviourFlag(const std::string& option, SimBehaviour& behaviour) {
    for (const BehaviourFlag& flag : kBehaviourFlags) {
        if (option == flag.option) {
            behaviour.*flag.member = true;
            return Parsed::kTaken;
        }
    }
    return Parsed::kUnknown;
}

// The handshake's counts.
Parsed ParseHandshakeOption(OptionReader& reader, SimBehaviour& behaviour) {
    const std::string& option = reader.Option();
    uint32_t* target = option == "--boot-aa"           ? &behaviour.bootAa
                       : option == "--handshake-noise" ? &behaviour.handshakeNoise
                                                       : nullptr;
    if (!target) return Parsed::kUnknown;
    uint64_t count = 0;
    if (!reader.Count(kMax32, count)) return Parsed::kFailed;
    *target = static_cast<uint32_t>(count);
    return Parsed::kTaken;
}

// The fault modes of the answers that take a value: command names, delays, counts.
Parsed ParseAnswerOption(OptionReader& reader, SimBehaviour& behaviour) {
    const std::string& option = reader.Option();
    std::string name;
    uint64_t count = 0;
    if (option == "--late") {
        if (!reader.Count(kMaxMs, count)) return Parsed::kFailed;
        behaviour.lateMs = static_cast<uint32_t>(count);
    } else if (option == "--error" || option == "--ignore" || option == "--busy") {
        if (!reader.Value(name)) return Parsed::kFailed;
        std::set<std::string>& names = option == "--error"    ? behaviour.errorNames
                                       : option == "--ignore" ? behaviour.ignoredNames
                                                              : behaviour.busyNames;
        names.insert(UpperCase(name));
    } else if (option == "--answer-from") {
        if (!reader.NamedCount(kMax32, "K", name, count)) return Parsed::kFailed;
        behaviour.answerFrom[name] = static_cast<uint32_t>(count);
    } else if (option == "--late-answer") {
        if (!reader.NamedCount(kMaxMs, "MS", name, count)) return Parsed::kFailed;
        behaviour.lateAnswers[name] = static_cast<uint32_t>(count);
    } else if (option == "--bad-mdbcmd") {
        if (!reader.Count(kMax32, count)) return Parsed::kFailed;
        behaviour.badCollectReads.insert(static_cast<uint32_t>(count));
    } else {
        return Parsed::kUnknown;
    }
    return Parsed::kTaken;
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

Start-up report: after "AT$RESTART=1#" with "DBGMODE" 1 the DTU reports on the
line what it does, one line each, "\r\n" ended, times after the restart:
  1.5 s  [DBG] POWER ON, <the AT$VERSION? answer>
  1.8 s  [DBG] SIM CARD READY
  2.2 s  [DBG] NETWORK REGISTERED, APN <the APN>
  2.3 s  [DBG] SIGNAL CSQ 24
  2.5 s  [DBG] CH1 CONNECTING <protocol of SERVER1> <address>:<port>
  2.8 s  [DBG] CH1 CONNECTED <address>:<port>
         (channel 1, then each of SERVER2 to SERVER5 whose flag is 1, 0.5 s
         apart; a channel without address or port: "[DBG] CHn NO SERVER")
  then every HBTIME seconds (none when 0), per connected channel:
         [DBG] CHn HEARTBEAT <the HBHEAD content>
The handshake (configuration mode) ends the report, as does any command line
received (its answer would be garbled) and the next restart.
)";
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    OptionReader reader(args, error);
    while (reader.Next()) {
        Parsed parsed = ParseProgramOption(reader, options);
        if (parsed == Parsed::kUnknown) parsed = ParseBehaviourFlag(reader.Option(), options.behaviour);
        if (parsed == Parsed::kUnknown) parsed = ParseHandshakeOption(reader, options.behaviour);
        if (parsed == Parsed::kUnknown) parsed = ParseAnswerOption(reader, options.behaviour);
        if (parsed == Parsed::kFailed) return false;
        if (parsed == Parsed::kUnknown) {
            error = "unknown option: " + reader.Option();
            return false;
        }
    }
    return true;
}
