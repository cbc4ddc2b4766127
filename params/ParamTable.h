#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/LogMasking.h"
#include "params/DtuParams.h"
#include "params/FieldRef.h"
#include "platform/Texts.h"

// The parameter groups: every group the device is read and written by, in the
// order the reader queries and the writer sets them, with its fields in the
// order its command carries them. The reader, the writer, the parameter file,
// the command line's JSON, the comparison, the manifest and the pages' limits
// all walk this one table; a rule of the protocol lives beside its group.
//
//   query  AT$UART?         answer +UART:9600,8,0,1,0      (values after ':')
//   set    AT$UART=9600,8,0,1,0#   answered "OK"           (values after '=')
//
// A repeated group ("SERVER%d", the collection commands) has one command per
// entry; "%d" in its command and file keys, and {0} in its labels, stand for the entry's number.

// How a field's text maps to the value its command carries.
enum class DeviceForm {
    Text,          // as it stands
    Flag,          // one character; an empty flag goes out as '0'
    Parity,        // "NONE" 0, "ODD" 1, any other 2; read back: 0 "NONE", 2 "EVEN", any other "ODD"
    DebugMode,     // "OFF" 0, any other 1; read back: 0 "OFF", any other "ON"
    WorkMode,      // the mode's code; read back the mode of the code
    FlowControl,   // 0 for a text that begins with "OFF", else 1; a read never gives it back
    ChannelInUse,  // a number: an extra channel is in use ("1") or not ("0")
    CollectCount,  // a number the answer carries and the set command leaves out
    Byte,          // a decimal number cut to 8 bits, two hexadecimal digits
    Word,          // a decimal number cut to 16 bits, four hexadecimal digits
};

// A whole number range a page states for a field ("【整数1~65535】").
struct ValueRange {
    int32_t min;
    int32_t max;
};

inline constexpr ValueRange kPortRange{1, 65535};
inline constexpr ValueRange kHeartbeatRange{0, 65535};
inline constexpr ValueRange kReconnectRange{1, 65535};
inline constexpr ValueRange kPacketIntervalRange{20, 2000};
// What a collection command's numbers can be: a byte, a register and a count of them.
inline constexpr ValueRange kCollectDeviceAddressRange{0, 255};
inline constexpr ValueRange kCollectRegisterAddressRange{0, 65535};
inline constexpr ValueRange kCollectRegisterCountRange{1, 65535};

struct ParamField {
    std::string_view name;  // the JSON name; within a repeated group's entry, the entry's member ("address")
    // The field in `params`: `index` is the entry of a repeated group or the
    // item of an array field. A number's area is the number itself, with no room.
    FieldRef (*at)(DtuParams& params, size_t index);
    TextId label;              // as the pages label it; {0} is the entry or item number
    std::string_view fileKey;  // its key in section "AT"; empty: the parameter file does not keep it
    DeviceForm form = DeviceForm::Text;
    // The value of a fresh block (ApplyParamDefaults), as the pages show it; for an
    // array field its first item's. Empty: the field starts empty.
    std::string_view defaults = {};
    std::optional<ValueRange> range = std::nullopt;  // digits in this range
    size_t pageBytes = 0;       // the page's stated length where it is shorter than the field's room
    bool secret = false;        // masked in the log, the JSON and the comparison
    size_t items = 1;           // more than one: an array of texts in one command, numbered from 1
    bool emptyNotSent = false;  // an empty value is not sent, so it needs no range
    // Only when this holds is the field in its set command (nullptr: always).
    bool (*sentWhen)(const DtuParams& params) = nullptr;
    std::string_view sentWhenRule = {};  // that rule in words
};

struct ParamGroup {
    std::string_view command;  // "UART", "SERVER%d"
    std::vector<ParamField> fields;
    int fileRank;  // where its keys stand in the parameter file, which keeps an older order
    // The file's order of the fields where it differs from the command's: positions in `fields`.
    std::vector<size_t> fileOrder = {};

    // --- a repeated group -----------------------------------------------
    std::string_view array = {};  // its JSON array ("channels"); empty: a group of one command
    size_t entrySlots = 1;        // entries in the block
    size_t (*entries)(const DtuParams& params) = nullptr;  // entries in use (nullptr: all)
    std::string_view entriesRule = {};                     // that rule in words
    int firstNumber = 1;                                   // the number of entry 0
    std::string_view query = {};  // a query of its own, "%d" the number ("READMDBCMD=%d#")
    bool numberFirst = false;     // the set command carries the entry's number as its first value
    // Checks and stores the answer itself (nullptr: the fields in their order).
    bool (*storeAnswer)(std::string_view reply, DtuParams& params, size_t entry) = nullptr;
    std::string_view clearCommand = {};  // sent before the first entry: empties the device's list

    // --- rules ---------------------------------------------------------------
    int tries = 1;  // the first group is repeated until the device takes it
    // The query goes out only when this holds for the block read so far.
    bool (*queried)(const DtuParams& params) = nullptr;
    // The set command goes out only when this holds; `skipped`, when set, says why in the log.
    bool (*sent)(const DtuParams& params) = nullptr;
    std::string (*skipped)(const DtuParams& params) = nullptr;
    std::string_view sentRule = {};  // the rule of `sent` in words
    // What the writer settles in the block before sending (a channel's flag).
    void (*beforeSend)(DtuParams& params, size_t entry) = nullptr;
    // What the reader drops from an answer (a password kept while authorisation is off).
    void (*afterRead)(DtuParams& params, size_t entry) = nullptr;
};

// The table, in the order of the exchange.
const std::vector<ParamGroup>& ParamGroups();

// The commands whose values the log hides: each secret field's command and
// its place among the command's values. The log's list is made by this
// before main runs.
std::vector<SecretValue> SecretValuesOf(const std::vector<ParamGroup>& groups);

// The entries of `group` in use in `params` (1 for a group of one command).
size_t EntriesInUse(const ParamGroup& group, const DtuParams& params);
// The group's command name for `entry`: "SERVER3".
std::string CommandName(const ParamGroup& group, size_t entry);
// `pattern` with "%d" replaced by `number`.
std::string Numbered(std::string_view pattern, int number);

// The query for `entry`: "AT$UART?\r\n", "AT$READMDBCMD=2#\r\n".
std::string QueryCommand(const ParamGroup& group, size_t entry);
// Stores the answer `reply` into `params`; false when it has not the group's shape.
bool StoreAnswer(const ParamGroup& group, std::string_view reply, DtuParams& params, size_t entry);

// False when the group's rules keep its set command from going out for this
// block (no packet interval, a work mode outside the table, no phone number).
bool GroupSent(const ParamGroup& group, const DtuParams& params);

// The set command for `entry` ("AT$UART=9600,8,0,1,0#\r\n"), or nothing when
// the group is not sent for this block. Applies beforeSend to `params` first.
std::optional<std::string> SetCommand(const ParamGroup& group, DtuParams& params, size_t entry);

// The value a set command carries for `field` at `index` (its entry, or its
// item in an array field), in the device's form: for a work mode outside the
// table nothing. Whether the command carries the field at all is IsSent's.
std::optional<std::string> SentValue(const ParamField& field, const DtuParams& params, size_t index);
// False for a field its group's command leaves out for this block (the SMS password while authorisation is
// off).
bool IsSent(const ParamField& field, const DtuParams& params);
// The rule, in words, by which a write of `params` leaves the text field
// `field` of `group` out of every command it sends: an entry beyond those in
// use, a group not sent, a field its command carries only under a condition.
// Nothing when a command carries it. `index` as for SentValue.
std::optional<std::string_view> RuleLeavingOut(const ParamGroup& group, const ParamField& field,
                                               const DtuParams& params, size_t index);
// The values the group's set command carries at most: more than one and a value must not hold ','.
size_t SetCommandValues(const ParamGroup& group);

// The field's text in the block: a flag as one character, or none for NUL.
std::string_view TextOf(const FieldRef& field);

// The number `field` (ChannelInUse, CollectCount) holds in the block, as it stands.
long NumberOf(const ParamField& field, const DtuParams& params, size_t entry);
