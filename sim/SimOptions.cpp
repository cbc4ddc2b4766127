/*
 * Turns the simulator's argument list into SimOptions and its SimBehaviour, stopping at the first
 * wrong option with a one-line error. ParseSimOptions walks the arguments with one OptionReader
 * and offers each option to four parsers in turn: program options, plain behaviour flags,
 * handshake counts and answer fault modes. Each parser answers kTaken, kFailed or kUnknown, and
 * only an option that all four call kUnknown is refused as unknown. The parsers share the reader's
 * position, so a parser that reads a value moves the walk past it. A repeated option replaces a
 * single value but adds to a set or map.
 */
#include "sim/SimOptions.h"

#include <cctype>
#include <limits>
#include <set>
#include <string_view>

#include "platform/Language.h"
#include "platform/StrictNumber.h"
#include "platform/Texts.h"

namespace {

// Accepts only what StrictNumber reads as a uint64_t no greater than `max`; on failure `value` is
// left as it was.
bool ParseCount(const std::string& text, uint64_t max, uint64_t& value) {
    const std::optional<uint64_t> number = StrictNumber<uint64_t>(text);
    if (!number || *number > max) return false;
    value = *number;
    return true;
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127. Names are kept in
// upper case, so "--error uart" and "--error UART" name the same command.
std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
// 4294967295 / 1000 gives 4294967, the largest millisecond count whose value in microseconds still
// fits in 32 bits.
constexpr uint64_t kMaxMs = kMax32 / 1000;

// The command line read one option at a time; an option's value follows it.
// A value that is missing or wrong sets the error, naming the option.
class OptionReader {
public:
    // Keeps references only, so `args` and `error` must outlive the reader.
    OptionReader(const std::vector<std::string>& args, std::string& error) : args(args), error(error) {}

    // The index starts at the largest size_t, so the first call wraps it to 0. For example, with
    // two arguments, the calls return true, true, then false.
    bool Next() { return ++index < args.size(); }
    const std::string& Option() const { return args[index]; }

    // Takes the argument after the option and moves past it. With args {"--link"}, index 0 + 1 is
    // not below size 1, so the missing value is reported and the index stays where it was.
    bool Value(std::string& value) {
        if (index + 1 >= args.size()) {
            error = Text(TextId::kSimMissingValue, {Option()});
            return false;
        }
        value = args[++index];
        return true;
    }

    // A missing value keeps the error set by Value. A value that is not a number, or is above
    // `max`, is reported together with its text.
    bool Count(uint64_t max, uint64_t& count) {
        std::string text;
        if (!Value(text)) return false;
        if (ParseCount(text, max, count)) return true;
        error = Text(TextId::kSimNotANumber, {Option(), text});
        return false;
    }

    // "NAME:N": the name in upper case, N at most `max`; `what` names N in the error.
    bool NamedCount(uint64_t max, const std::string& what, std::string& name, uint64_t& count) {
        std::string value;
        if (!Value(value)) return false;
        // Splits at the last colon, so "A:B:5" gives the name "A:B" and the count 5. A colon in
        // first place (":5") is refused because the name would be empty.
        const size_t colon = value.rfind(':');
        if (colon == std::string::npos || colon == 0 || !ParseCount(value.substr(colon + 1), max, count)) {
            error = Text(TextId::kSimExpectedNamedCount, {Option(), what, value});
            return false;
        }
        name = UpperCase(value.substr(0, colon));
        return true;
    }

    // Lets a caller reject a value the reader itself accepted, as --lang does for an unknown
    // language.
    void Refuse(const std::string& why) { error = why; }

private:
    const std::vector<std::string>& args;
    std::string& error;
    size_t index = static_cast<size_t>(-1);  // before the first
};

// What a part of the option chain made of the option in hand.
enum class Parsed { kTaken, kFailed, kUnknown };

// Turns the outcome of reading a value into the chain's answer: a failed read means the error is
// already set.
Parsed Taken(bool valueOk) {
    return valueOk ? Parsed::kTaken : Parsed::kFailed;
}

// Options of the program itself: help, files, the unplug.
Parsed ParseProgramOption(OptionReader& reader, SimOptions& options) {
    const std::string& option = reader.Option();
    // --help and --version take no value; they fall through to kTaken at the end.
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
    } else if (option == "--lang") {
        if (!reader.Value(options.language)) return Parsed::kFailed;
        // A refused language still leaves its text in options.language, but the whole parse fails.
        if (LanguageNamed(options.language)) return Parsed::kTaken;
        reader.Refuse(Text(TextId::kSimNotALanguage, {option, options.language}));
        return Parsed::kFailed;
    } else if (option == "--unplug-after") {
        // The limit is 9223372036854775807, half the uint64_t range.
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
// Each entry pairs an option with a pointer to a bool member of SimBehaviour, so a new on-only
// flag needs just one entry here.
constexpr BehaviourFlag kBehaviourFlags[] = {
    {"--trace-aa", &SimBehaviour::traceAa},       {"--no-handshake", &SimBehaviour::noHandshake},
    {"--strict-boot", &SimBehaviour::strictBoot}, {"--ok-after-query", &SimBehaviour::okAfterQuery},
    {"--silent", &SimBehaviour::silent},          {"--split", &SimBehaviour::split},
    {"--garbage", &SimBehaviour::garbage},        {"--pace", &SimBehaviour::pace},
    {"--lf", &SimBehaviour::lineFeedOnly},        {"--trace-speed", &SimBehaviour::traceSpeed},
};

// The search is linear. A flag is only ever set to true, so repeating it changes nothing.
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
    // Both counts are limited to kMax32 below, so the narrowing to uint32_t loses nothing.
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
    // Limited to kMaxMs, not kMax32, like --late-answer.
    if (option == "--late") {
        if (!reader.Count(kMaxMs, count)) return Parsed::kFailed;
        behaviour.lateMs = static_cast<uint32_t>(count);
    } else if (option == "--error" || option == "--ignore" || option == "--busy") {
        if (!reader.Value(name)) return Parsed::kFailed;
        // One code path serves all three options; only the target set differs.
        std::set<std::string>& names = option == "--error"    ? behaviour.errorNames
                                       : option == "--ignore" ? behaviour.ignoredNames
                                                              : behaviour.busyNames;
        names.insert(UpperCase(name));
    } else if (option == "--answer-from") {
        if (!reader.NamedCount(kMax32, "K", name, count)) return Parsed::kFailed;
        // A repeated name replaces its earlier K; the same holds for --late-answer.
        behaviour.answerFrom[name] = static_cast<uint32_t>(count);
    } else if (option == "--late-answer") {
        if (!reader.NamedCount(kMaxMs, "MS", name, count)) return Parsed::kFailed;
        behaviour.lateAnswers[name] = static_cast<uint32_t>(count);
    } else if (option == "--bad-mdbcmd") {
        if (!reader.Count(kMax32, count)) return Parsed::kFailed;
        // Each use adds one READMDBCMD number; the set drops duplicates.
        behaviour.badCollectReads.insert(static_cast<uint32_t>(count));
    } else {
        return Parsed::kUnknown;
    }
    return Parsed::kTaken;
}

}  // namespace

std::string SimUsage() {
    return Text(TextId::kSimUsage);
}

// `options` is not reset, so fields that no option names keep the caller's values. On failure, the
// options read before the bad one stay set. For example, "--silent" is kUnknown to
// ParseProgramOption and is then taken by ParseBehaviourFlag.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    OptionReader reader(args, error);
    while (reader.Next()) {
        Parsed parsed = ParseProgramOption(reader, options);
        if (parsed == Parsed::kUnknown) parsed = ParseBehaviourFlag(reader.Option(), options.behaviour);
        if (parsed == Parsed::kUnknown) parsed = ParseHandshakeOption(reader, options.behaviour);
        if (parsed == Parsed::kUnknown) parsed = ParseAnswerOption(reader, options.behaviour);
        // kFailed means the reader has already written the error.
        if (parsed == Parsed::kFailed) return false;
        if (parsed == Parsed::kUnknown) {
            error = Text(TextId::kSimUnknownOption, {reader.Option()});
            return false;
        }
    }
    return true;
}
