/*
 * Answers parsed command lines from a key-value store. Queries read a stored value back, and
 * settings of the known groups are checked field by field against kGroups before being stored
 * exactly as sent. RESTART, MDBCMD, READMDBCMD, PSWDAUTH and VERSION each take their own path.
 * Every answer is "OK", "ERROR,code" or a "+NAME:fields" line, each ending in CR LF, except a
 * restart, which is handed back as an action. Collection commands are kept under MDBCMD1 upward as
 * a list without holes, and their count is found by probing the store.
 */
#include "sim/DtuCommands.h"

#include <cstring>
#include <vector>

#include "platform/StrictNumber.h"

namespace {

constexpr char kVersionText[] = "DTUSIM-1.0,QUORVEL SIMULATED DTU";
constexpr size_t kCollectHexDigits = 12;  // DDFFRRRRCCCC: address, function, register, count
constexpr int kMaxGroupFields = 5;

// How one value of a setting is checked.
enum class Field {
    Digits,  // a decimal number
    Flag,    // '0' or '1'
    Text,    // anything but ','
    Rest,    // the last value: anything, commas included
};

// Only the first fieldCount entries of fields are read, and fieldCount must be at least 1, because
// SettingFits reads the last of them.
struct GroupRule {
    const char* name;
    int fieldCount;
    Field fields[kMaxGroupFields];
};

// The groups whose setting is stored as sent and whose query gives it back.
constexpr GroupRule kGroups[] = {
    {"UART", 5, {Field::Digits, Field::Digits, Field::Digits, Field::Digits, Field::Digits}},
    {"DFI", 1, {Field::Digits}},
    {"APN", 3, {Field::Text, Field::Text, Field::Rest}},
    {"WKPH", 5, {Field::Text, Field::Text, Field::Text, Field::Text, Field::Text}},
    {"DTUID", 2, {Field::Text, Field::Flag}},
    {"DBGMODE", 1, {Field::Flag}},
    {"HBTIME", 1, {Field::Digits}},
    {"HBHEAD", 2, {Field::Text, Field::Flag}},
    {"REDIALGAP", 1, {Field::Digits}},
    {"WKMODE", 1, {Field::Digits}},
    {"PHNO", 1, {Field::Rest}},
    {"MDBCOLL", 2, {Field::Digits, Field::Digits}},
    {"SERVER1", 3, {Field::Text, Field::Text, Field::Text}},
    {"SERVER2", 3, {Field::Flag, Field::Text, Field::Text}},
    {"SERVER3", 3, {Field::Flag, Field::Text, Field::Text}},
    {"SERVER4", 3, {Field::Flag, Field::Text, Field::Text}},
    {"SERVER5", 3, {Field::Flag, Field::Text, Field::Text}},
};

const GroupRule* FindGroup(const std::string& name) {
    for (const GroupRule& group : kGroups) {
        if (name == group.name) return &group;
    }
    return nullptr;
}

// Splits at ','; the last of `count` values takes the rest of the text.
std::vector<std::string> SplitValues(const std::string& value, size_t count) {
    // Example: ("a,b,c", 2) gives {"a", "b,c"}, while a count of SIZE_MAX splits at every comma.
    // Fewer commas give fewer values, but the result always has at least one, so "" gives {""}.
    std::vector<std::string> values;
    size_t start = 0;
    // The + 1 keeps the last slot free for the remainder of the text.
    while (values.size() + 1 < count) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos) break;
        values.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    values.push_back(value.substr(start));
    return values;
}

bool IsDigits(const std::string& text) {
    // Empty text is refused, so a Digits field cannot be left blank.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsFlag(const std::string& text) {
    return text == "0" || text == "1";
}

bool IsHexDigits(const std::string& text) {
    return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

bool FieldAccepts(Field rule, const std::string& text) {
    switch (rule) {
        case Field::Digits:
            return IsDigits(text);
        case Field::Flag:
            return IsFlag(text);
        case Field::Text:
            // Text may be empty, so ",,,," fits WKPH's five Text fields.
            return text.find(',') == std::string::npos;
        case Field::Rest:
            return true;
    }
    return false;
}

bool SettingFits(const GroupRule& group, const std::string& value) {
    // Only a trailing Rest field limits the split; otherwise every comma splits, so a stray comma
    // gives too many values and fails. Example: APN "net,user,pa,ss" gives "net", "user", "pa,ss",
    // while UART "9600,8,0,1" gives only four values and fails.
    const bool lastTakesRest = group.fields[group.fieldCount - 1] == Field::Rest;
    const std::vector<std::string> values =
        lastTakesRest ? SplitValues(value, group.fieldCount) : SplitValues(value, SIZE_MAX);
    if (values.size() != static_cast<size_t>(group.fieldCount)) return false;
    for (int i = 0; i < group.fieldCount; ++i) {
        if (!FieldAccepts(group.fields[i], values[i])) return false;
    }
    return true;
}

// A collection command number, 1..16, or 0 when the text is none.
int CollectIndex(const std::string& text) {
    // Text longer than two characters, such as "001", is refused before parsing, and any result
    // outside 1..kMaxCollectCommands also gives 0.
    const std::optional<int> index = text.size() <= 2 ? StrictNumber<int>(text) : std::nullopt;
    return index && *index >= 1 && *index <= kMaxCollectCommands ? *index : 0;
}

std::string CollectKey(int index) {
    return "MDBCMD" + std::to_string(index);
}

CommandOutcome Answer(std::string text) {
    return {CommandOutcome::Action::Answer, std::move(text)};
}

CommandOutcome Ok() {
    return Answer("OK\r\n");
}

CommandOutcome Error(int code) {
    return Answer(ErrorAnswer(code));
}

CommandOutcome Line(const std::string& name, const std::string& fields) {
    return Answer("+" + name + ":" + fields + "\r\n");
}

}  // namespace

std::string ErrorAnswer(int code) {
    return "ERROR," + std::to_string(code) + "\r\n";
}

// True for the commands whose success answer is a "+NAME:" line rather than "OK": every query and
// the READMDBCMD setting.
bool DtuCommands::AnswersWithLine(const CommandLine& command) {
    return command.kind == CommandLine::Kind::Query ||
           (command.kind == CommandLine::Kind::Setting && command.name == "READMDBCMD");
}

CommandOutcome DtuCommands::Execute(const CommandLine& command) {
    // Attention, Unknown and Malformed are answered here; queries and settings fall through to the
    // code below.
    switch (command.kind) {
        case CommandLine::Kind::Attention:
            return Ok();
        case CommandLine::Kind::Unknown:
            return Error(kErrorUnknownCommand);
        case CommandLine::Kind::Malformed:
            return Error(kErrorBadFormat);
        case CommandLine::Kind::Query:
            break;
        case CommandLine::Kind::Setting:
            break;
    }
    const std::string& name = command.name;
    const GroupRule* group = FindGroup(name);

    if (command.kind == CommandLine::Kind::Query) {
        if (name == "VERSION") return Line(name, kVersionText);
        // Answers with the stored setting plus the live count: stored "1,60" with three commands
        // gives "+MDBCOLL:1,60,3", and a setting never made gives "+MDBCOLL:,3".
        if (name == "MDBCOLL") return Line(name, Stored(name) + "," + std::to_string(CollectCommandCount()));
        // A known group that was never set answers with empty fields, because Stored gives "" for
        // a missing key.
        if (group != nullptr || name == "PSWDAUTH") return Line(name, Stored(name));
        // Querying a name that only takes a setting is a format error, not an unknown command.
        const bool settingOnly = name == "MDBCMD" || name == "READMDBCMD" || name == "RESTART";
        return Error(settingOnly ? kErrorBadFormat : kErrorUnknownCommand);
    }

    if (name == "RESTART") {
        // Only the value "1" restarts; the caller carries out the Restart action, whose text is
        // empty, and nothing is stored.
        return command.value == "1" ? CommandOutcome{CommandOutcome::Action::Restart, {}}
                                    : Error(kErrorBadFormat);
    }
    if (name == "MDBCMD") return ExecuteCollectCommand(command.value);
    if (name == "READMDBCMD") return ReadCollectCommand(command.value);
    if (name == "PSWDAUTH") return SetSmsAuth(command.value);
    // VERSION can only be queried, so setting it is a format error.
    if (name == "VERSION") return Error(kErrorBadFormat);
    if (group == nullptr) return Error(kErrorUnknownCommand);
    if (!SettingFits(*group, command.value)) return Error(kErrorBadFormat);
    // The value is stored raw as sent and replaces any earlier one, so a later query gives back
    // the same bytes.
    store.Set(name, command.value);
    return Ok();
}

//   "0"                        empties the list
//   "i,DDFFRRRRCCCC,t,preamble" sets command i, or appends it as the next one
CommandOutcome DtuCommands::ExecuteCollectCommand(const std::string& value) {
    // Erases each slot from 1 to kMaxCollectCommands, so the count drops to 0.
    if (value == "0") {
        for (int i = 1; i <= kMaxCollectCommands; ++i) store.Erase(CollectKey(i));
        return Ok();
    }
    // Splitting into four keeps any commas in the preamble: "2,01030000000A,1,AB" gives "2",
    // "01030000000A", "1" and "AB".
    const std::vector<std::string> values = SplitValues(value, 4);
    if (values.size() != 4) return Error(kErrorBadFormat);
    const int index = CollectIndex(values[0]);
    const bool shapeFits =
        values[1].size() == kCollectHexDigits && IsHexDigits(values[1]) && IsFlag(values[2]);
    if (index == 0 || !shapeFits) return Error(kErrorBadFormat);
    // The list has no holes: a command number beyond the next free one is refused.
    if (index > CollectCommandCount() + 1) return Error(kErrorNoSuchEntry);
    // Stores everything after the index and its comma, such as "01030000000A,1,AB" under MDBCMD2.
    // With two commands stored, index 3 appends, 1 or 2 overwrite, and 4 was refused above.
    store.Set(CollectKey(index), value.substr(values[0].size() + 1));
    return Ok();
}

CommandOutcome DtuCommands::ReadCollectCommand(const std::string& value) {
    // A badly formed or out-of-range index is a format error, while an in-range slot that is empty
    // gives no-such-entry.
    const int index = CollectIndex(value);
    if (index == 0) return Error(kErrorBadFormat);
    const std::string* stored = store.Find(CollectKey(index));
    if (stored == nullptr) return Error(kErrorNoSuchEntry);
    return Line("READMDBCMD", std::to_string(index) + "," + *stored);
}

//   "1,password" switches the SMS password on; "0" switches it off and forgets it
CommandOutcome DtuCommands::SetSmsAuth(const std::string& value) {
    // Only the leading flag is checked. "1,abc" and "1,a,b" are stored whole, "0" or "0,abc" store
    // "0,", and "1" without a password is a format error. values[0] always exists because
    // SplitValues returns at least one value.
    const std::vector<std::string> values = SplitValues(value, 2);
    if (values[0] == "1" && values.size() == 2) {
        store.Set("PSWDAUTH", value);
        return Ok();
    }
    if (values[0] == "0") {
        store.Set("PSWDAUTH", "0,");
        return Ok();
    }
    return Error(kErrorBadFormat);
}

// A missing key gives an empty string rather than an error.
std::string DtuCommands::Stored(const std::string& key) const {
    const std::string* value = store.Find(key);
    return value != nullptr ? *value : std::string();
}

int DtuCommands::CollectCommandCount() const {
    // Counts consecutive slots from MDBCMD1 and stops at the first missing one, so slots 1, 2 and
    // 4 would give 2. ExecuteCollectCommand's append check depends on this count.
    int count = 0;
    while (count < kMaxCollectCommands && store.Find(CollectKey(count + 1)) != nullptr) ++count;
    return count;
}
