/*
 * Builds the parameter table: one ParamGroup per device command, listing its fields with their
 * block accessors, page labels, file keys, defaults, ranges and the rules for when the command is
 * queried or sent. MakeGroups builds the table once, and ParamGroups hands it out. A read goes
 * through QueryCommand and StoreAnswer, which splits a reply into the fields or, for coded forms,
 * into scratch areas that StoreValue converts, and then runs the group's afterRead hook. A write
 * goes through SetCommand, which runs beforeSend, checks GroupSent and IsSent and joins each
 * field's SentValue. RuleLeavingOut replays that path to name why a field stays out, and a static
 * initialiser registers the secret fields' commands before main.
 */
#include "params/ParamTable.h"

#include <cstdio>
#include <cstring>

#include "params/ParamCodes.h"
#include "params/ParamTransfer.h"
#include "params/ReplyFields.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "platform/Texts.h"

namespace {

// Lengths the pages state that are shorter than their fields' room.
constexpr size_t kSmsNumberBytes = 21;
constexpr size_t kPhoneBytes = 20;
// A scratch area for one coded answer value: StoreAnswer gives it a capacity of kCodeAreaSize - 1
// and marks it terminated, so 9 characters fit and the last byte stays NUL.
constexpr size_t kCodeAreaSize = 10;  // a code or a number of an answer: work mode, command count

// A number of the block seen as a field with no room: no answer or file value is copied into it.
template <typename Number>
FieldRef NumberField(Number& number) {
    // Capacity 0 and unterminated: SentValue and StoreValue handle the two number forms before any
    // text is taken from such a field, and NumberOf reads their values.
    return FieldRef{reinterpret_cast<char*>(&number), 0, false};
}

// --- PSWDAUTH: the password goes out only while authorisation is on --------
bool SmsAuthOn(const DtuParams& p) {
    // Only '1' counts as on; any other byte leaves the password out of the PSWDAUTH command.
    return p.smsAuthEnabled == '1';
}
// The device may keep a password while authorisation is off; the block shows none then.
void DropSmsPasswordWhenOff(DtuParams& p, size_t) {
    // PSWDAUTH's afterRead hook; only an explicit '0' empties the password, so the block never
    // shows one the pages would not send.
    if (p.smsAuthEnabled == '0') CopyText(p.smsPassword, "");
}

// --- DFI: sent only with a packet interval --------------------------------
bool HasPacketInterval(const DtuParams& p) {
    // An empty first byte means no interval, and then the whole DFI command is skipped through the
    // group's sent check rather than sent with an empty value.
    return p.packetInterval[0] != '\0';
}

// --- WKMODE: a mode outside the table has no code ---------------------------
// Sending a made-up code would switch the device into some other protocol, so
// its mode is left as it is.
bool WorkModeKnown(const DtuParams& p) {
    // The same lookup SentValue uses, so a WKMODE command that passes this check always finds a
    // code for SetCommand's dereference of SentValue.
    return WorkModeToDevice(FieldText(p.workMode)) != nullptr;
}
// The log text shown in place of a skipped WKMODE command, with the block's mode converted to
// UTF-8.
std::string WorkModeNotSent(const DtuParams& p) {
    return Text(TextId::kWorkModeNotSent, {DeviceToUtf8(FieldText(p.workMode))});
}

// --- PHNO: only mode "SR" has a phone number ---------------------------------
bool InPhoneMode(const DtuParams& p) {
    // Compares the whole field text with kPhoneWorkMode; PHNO is only queried (the group's queried
    // hook) while this holds.
    return FieldText(p.workMode) == kPhoneWorkMode;
}
// Both conditions must hold: in phone mode with an empty number, no PHNO command goes out.
bool PhoneSent(const DtuParams& p) {
    return InPhoneMode(p) && p.dtuPhone[0] != '\0';
}

// --- SERVER2..5: a channel is in use exactly when it has an address and a port
// The flag is settled in the block, where the pages and the file find it.
void SettleChannelFlag(DtuParams& p, size_t entry) {
    DataChannel& channel = p.channels[entry];
    channel.enabled = channel.address[0] != '\0' && channel.port[0] != '\0' ? 1 : 0;
}
// A channel whose flag is not '1' is off: whatever address the device still holds is not shown.
void DropAddressOfChannelOff(DtuParams& p, size_t entry) {
    // The afterRead hook: StoreValue has already set enabled from the reply's first value, so an
    // answer whose flag is not '1' leaves both texts empty on the pages.
    DataChannel& channel = p.channels[entry];
    if (channel.enabled != 0) return;
    CopyText(channel.address, "");
    CopyText(channel.port, "");
}

// --- collection commands: the device counts those that follow "AT$MDBCMD=0"
size_t CollectCmdsInUse(const DtuParams& p) {
    // MDBCMD's entries rule: reads and writes stop at ValidCollectCount, not at the raw
    // collectCount the block may hold.
    return ValidCollectCount(p);
}
// The MDBCMD answer packs its numbers together, so DecodeCollectCmdReply decodes it instead of
// SplitReplyFields, and its result becomes StoreAnswer's.
bool StoreCollectCmd(std::string_view reply, DtuParams& p, size_t entry) {
    return DecodeCollectCmdReply(reply, p.collectCmds[entry]);
}

// The groups in table order; fileRank gives the file its own order, so HBHEAD (7) is saved before
// HBTIME (8) and MDBCMD (15) after SERVER1 (13) and SERVER%d (14).
std::vector<ParamGroup> MakeGroups() {
    using F = DeviceForm;
    // Fields listed positionally give name, accessor, label, file key, form and default; UART's
    // fileOrder {0, 4, 2, 1, 3} saves baud, flow control, parity, data bits and then stop bits.
    return {
        {.command = "UART",
         .fields = {{"uartBaud", [](DtuParams& p, size_t) { return TextField(p.uartBaud); },
                     TextId::kLabelUartBaud, "AT_UART_BAUD", F::Text, "9600"},
                    {"uartDataBits", [](DtuParams& p, size_t) { return TextField(p.uartDataBits); },
                     TextId::kLabelUartDataBits, "AT_UART_DATABITS", F::Text, "8"},
                    {"uartParity", [](DtuParams& p, size_t) { return TextField(p.uartParity); },
                     TextId::kLabelUartParity, "AT_UART_PARITY", F::Parity, "NONE"},
                    {"uartStopBits", [](DtuParams& p, size_t) { return TextField(p.uartStopBits); },
                     TextId::kLabelUartStopBits, "AT_UART_STOPBIT", F::Text, "1"},
                    {"uartFlowControl", [](DtuParams& p, size_t) { return TextField(p.uartFlowControl); },
                     TextId::kLabelUartFlowControl, "AT_UART_FLOW", F::FlowControl, "OFF"}},
         .fileRank = 0,
         .fileOrder = {0, 4, 2, 1, 3},
         .tries = 5},
        {.command = "DFI",
         .fields = {{.name = "packetInterval",
                     .at = [](DtuParams& p, size_t) { return TextField(p.packetInterval); },
                     .label = TextId::kLabelPacketInterval,
                     .fileKey = "AT_DFI",
                     .defaults = "100",
                     .range = kPacketIntervalRange,
                     .emptyNotSent = true}},
         .fileRank = 1,
         .sent = HasPacketInterval,
         .sentRule = "the packet interval is sent only when it is set"},
        {.command = "APN",
         .fields = {{"apn", [](DtuParams& p, size_t) { return TextField(p.apn); }, TextId::kLabelApn,
                     "AT_GPRS_APN", F::Text, "CMNET"},
                    {"apnUser", [](DtuParams& p, size_t) { return TextField(p.apnUser); },
                     TextId::kLabelApnUser, "AT_GPRS_USR"},
                    {.name = "apnPassword",
                     .at = [](DtuParams& p, size_t) { return TextField(p.apnPassword); },
                     .label = TextId::kLabelApnPassword,
                     .fileKey = "AT_GPRS_PWD",
                     .secret = true}},
         .fileRank = 2},
        {.command = "WKPH",
         .fields = {{.name = "smsAuthNumbers",
                     .at = [](DtuParams& p, size_t i) { return TextField(p.smsAuthNumbers[i]); },
                     .label = TextId::kLabelSmsAuthNumber,
                     .fileKey = "AT_WKPH%d",
                     .defaults = "13812345678",
                     .pageBytes = kSmsNumberBytes,
                     .items = kSmsAuthNumbers}},
         .fileRank = 3},
        {.command = "PSWDAUTH",
         .fields = {{"smsAuthEnabled", [](DtuParams& p, size_t) { return FlagField(p.smsAuthEnabled); },
                     TextId::kLabelSmsAuthEnabled, "", F::Flag, "0"},
                    {.name = "smsPassword",
                     .at = [](DtuParams& p, size_t) { return TextField(p.smsPassword); },
                     .label = TextId::kLabelSmsPassword,
                     .fileKey = "AT_PSWD",
                     .secret = true,
                     .sentWhen = SmsAuthOn,
                     .sentWhenRule = "the SMS password is sent only while SMS authorisation (smsAuthEnabled) "
                                     "is on"}},
         .fileRank = 4,
         .afterRead = DropSmsPasswordWhenOff},
        {.command = "DTUID",
         .fields = {{"dtuId", [](DtuParams& p, size_t) { return TextField(p.dtuId); }, TextId::kLabelDtuId,
                     "AT_DTUID", F::Text, "00000000001"},
                    {"dtuIdHex", [](DtuParams& p, size_t) { return FlagField(p.dtuIdHex); },
                     TextId::kLabelDtuIdHex, "AT_DTUID_HEX", F::Flag, "0"}},
         .fileRank = 5},
        {.command = "DBGMODE",
         .fields = {{"debugMode", [](DtuParams& p, size_t) { return TextField(p.debugMode); },
                     TextId::kLabelDebugMode, "AT_DEBUG", F::DebugMode, "OFF"}},
         .fileRank = 6},
        {.command = "HBTIME",
         .fields = {{.name = "heartbeatInterval",
                     .at = [](DtuParams& p, size_t) { return TextField(p.heartbeatInterval); },
                     .label = TextId::kLabelHeartbeatInterval,
                     .fileKey = "AT_BEATTIME",
                     .defaults = "300",
                     .range = kHeartbeatRange}},
         .fileRank = 8},
        {.command = "HBHEAD",
         .fields = {{"heartbeatContent", [](DtuParams& p, size_t) { return TextField(p.heartbeatContent); },
                     TextId::kLabelHeartbeatContent, "AT_BEATID", F::Text, "@@"},
                    {"heartbeatHex", [](DtuParams& p, size_t) { return FlagField(p.heartbeatHex); },
                     TextId::kLabelHeartbeatHex, "AT_BEATID_HEX", F::Flag, "0"}},
         .fileRank = 7},
        {.command = "REDIALGAP",
         .fields = {{.name = "reconnectInterval",
                     .at = [](DtuParams& p, size_t) { return TextField(p.reconnectInterval); },
                     .label = TextId::kLabelReconnectInterval,
                     .fileKey = "AT_NET_RECONGAP",
                     .defaults = "8",
                     .range = kReconnectRange}},
         .fileRank = 9},
        {.command = "WKMODE",
         .fields = {{"workMode", [](DtuParams& p, size_t) { return TextField(p.workMode); },
                     TextId::kLabelWorkMode, "AT_WKMODE", F::WorkMode, "NONE"}},
         .fileRank = 10,
         .sent = WorkModeKnown,
         .skipped = WorkModeNotSent,
         .sentRule = "a work mode outside the protocol table is not sent"},
        {.command = "PHNO",
         .fields = {{.name = "dtuPhone",
                     .at = [](DtuParams& p, size_t) { return TextField(p.dtuPhone); },
                     .label = TextId::kLabelDtuPhone,
                     .fileKey = "AT_SRID",
                     .defaults = "13812345678",
                     .pageBytes = kPhoneBytes}},
         .fileRank = 11,
         .queried = InPhoneMode,
         .sent = PhoneSent,
         .sentRule = "the phone number is sent in work mode SR only (workMode)"},
        {.command = "MDBCOLL",
         .fields = {{"collectInterval", [](DtuParams& p, size_t) { return TextField(p.collectInterval); },
                     TextId::kLabelCollectInterval, "AT_COLL_GAP", F::Text, "2"},
                    {"reportInterval", [](DtuParams& p, size_t) { return TextField(p.reportInterval); },
                     TextId::kLabelReportInterval, "AT_REPT_GAP", F::Text, "60"},
                    // Kept as the device reported it, cut to 8 bits; only the first 16 are ever read.
                    {"collectCount", [](DtuParams& p, size_t) { return NumberField(p.collectCount); },
                     TextId::kLabelCollectCount, "AT_COLL_CMDNUM", F::CollectCount}},
         .fileRank = 12},
        {.command = "MDBCMD",
         .fields = {{"deviceAddress",
                     [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].deviceAddress); },
                     TextId::kLabelCollectDeviceAddress, "AT_MDBCMD%d_ADDR", F::Byte},
                    {"functionCode",
                     [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].functionCode); },
                     TextId::kLabelCollectFunctionCode, "AT_MDBCMD%d_FUNC", F::Byte},
                    {"registerAddress",
                     [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].registerAddress); },
                     TextId::kLabelCollectRegisterAddress, "AT_MDBCMD%d_REGADDR", F::Word},
                    {"registerCount",
                     [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].registerCount); },
                     TextId::kLabelCollectRegisterCount, "AT_MDBCMD%d_REGNUM", F::Word},
                    {"preambleType",
                     [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].preambleType); },
                     TextId::kLabelCollectPreambleType, "AT_MDBCMD%d_TOKENTYPE", F::Flag},
                    {"preamble", [](DtuParams& p, size_t i) { return TextField(p.collectCmds[i].preamble); },
                     TextId::kLabelCollectPreamble, "AT_MDBCMD%d_TOKEN"}},
         .fileRank = 15,
         .array = "collectCmds",
         .entrySlots = kCollectCmdSlots,
         .entries = CollectCmdsInUse,
         .entriesRule = "only the collection commands in use (the first collectCount) are sent",
         .query = "READMDBCMD=%d#",
         .numberFirst = true,
         .storeAnswer = StoreCollectCmd,
         .clearCommand = "AT$MDBCMD=0#\r\n"},
        {.command = "SERVER1",
         .fields = {{"channelProtocol", [](DtuParams& p, size_t) { return TextField(p.channelProtocol); },
                     TextId::kLabelChannelProtocol, "AT_NET_TCP", F::Text, "TCP"},
                    {"channel1Address", [](DtuParams& p, size_t) { return TextField(p.channel1Address); },
                     TextId::kLabelChannel1Address, "AT_SVR1_ADDR", F::Text, "192.168.1.1"},
                    {.name = "channel1Port",
                     .at = [](DtuParams& p, size_t) { return TextField(p.channel1Port); },
                     .label = TextId::kLabelChannel1Port,
                     .fileKey = "AT_SVR1_PORT",
                     .defaults = "6000",
                     .range = kPortRange}},
         .fileRank = 13},
        {.command = "SERVER%d",
         .fields = {{"enabled", [](DtuParams& p, size_t i) { return NumberField(p.channels[i].enabled); },
                     TextId::kLabelChannelEnabled, "", F::ChannelInUse},
                    {"address", [](DtuParams& p, size_t i) { return TextField(p.channels[i].address); },
                     TextId::kLabelChannelAddress, "AT_SVR%d_ADDR"},
                    {.name = "port",
                     .at = [](DtuParams& p, size_t i) { return TextField(p.channels[i].port); },
                     .label = TextId::kLabelChannelPort,
                     .fileKey = "AT_SVR%d_PORT",
                     .range = kPortRange,
                     .emptyNotSent = true}},
         .fileRank = 14,
         .array = "channels",
         .entrySlots = kExtraChannels,
         .firstNumber = kFirstExtraChannel,
         .beforeSend = SettleChannelFlag,
         .afterRead = DropAddressOfChannelOff},
    };
}

// --- what a field's text becomes in a command and back ----------------------

std::string Hex(uint32_t value, int digits) {
    // Uppercase and zero-padded to `digits`, so Hex(3, 2) is "03" and Hex(10, 4) is "000A"; 16
    // bytes hold any 32-bit value.
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The text `form` puts into the block for the answer's value `value`
// (numbers are set by StoreValue).
const char* BlockTextFor(DeviceForm form, const char* value) {
    // Parity and debug mode are decoded from the value's first character and work mode from its
    // decimal value; every other coded form that reaches here, such as flow control, stores
    // kFlowControlAfterRead whatever the device answered.
    switch (form) {
        case DeviceForm::Parity:
            return ParityFromDevice(value[0]);
        case DeviceForm::DebugMode:
            return DebugModeFromDevice(value[0]);
        case DeviceForm::WorkMode:
            return WorkModeFromDevice(DecimalValue(value));
        default:
            return kFlowControlAfterRead;
    }
}

// Forms whose answer text is already the block's text and is copied straight into the field; every
// other form goes through a scratch area and StoreValue.
bool TakenAsItStands(DeviceForm form) {
    return form == DeviceForm::Text || form == DeviceForm::Flag || form == DeviceForm::Byte ||
           form == DeviceForm::Word;
}

// Puts an answer's value, read into `value`, into the field in its block form.
void StoreValue(const ParamField& field, DtuParams& p, size_t index, const char* value) {
    const FieldRef place = field.at(p, index);
    switch (field.form) {
        case DeviceForm::ChannelInUse:
            // Only a value starting with '1' marks the channel in use.
            p.channels[index].enabled = value[0] == '1' ? 1 : 0;
            return;
        case DeviceForm::CollectCount:
            p.collectCount = static_cast<int8_t>(DecimalValue(value));
            return;
        default:
            // Copies at most the field's capacity of the decoded text.
            CopyText(place.area, place.Capacity(), BlockTextFor(field.form, value));
    }
}

}  // namespace

// A function-local static, built on the first call (which the static initialiser below makes
// before main) and alive until the program ends.
const std::vector<ParamGroup>& ParamGroups() {
    static const std::vector<ParamGroup> groups = MakeGroups();
    return groups;
}

// Pairs each secret field's command name with the position of its value in the set command,
// counted from 1.
std::vector<SecretValue> SecretValuesOf(const std::vector<ParamGroup>& groups) {
    std::vector<SecretValue> secrets;
    for (const ParamGroup& group : groups) {
        // A group that numbers its entries in the command's values has one command for all.
        const size_t commands = group.numberFirst ? 1 : group.entrySlots;
        // When the entry number comes first it is value 1, so the fields start at 2; for example
        // APN's apnPassword is value 3 and PSWDAUTH's smsPassword is value 2.
        int value = group.numberFirst ? 2 : 1;
        for (const ParamField& field : group.fields) {
            for (size_t entry = 0; field.secret && entry < commands; ++entry)
                secrets.push_back({"AT$" + CommandName(group, entry), value});
            // A field with several items takes one value per item, as SetCommand sends them.
            value += static_cast<int>(field.items);
        }
    }
    return secrets;
}

namespace {

// Before main, so that no device logs a password the table marks secret.
[[maybe_unused]] const bool secretsMasked = (SetSecretValues(SecretValuesOf(ParamGroups())), true);

}  // namespace

// Without an entries function every slot counts: the channels use all kExtraChannels slots, and
// collectCmds use only ValidCollectCount.
size_t EntriesInUse(const ParamGroup& group, const DtuParams& params) {
    return group.entries != nullptr ? group.entries(params) : group.entrySlots;
}

// Only the first "%d" is replaced, and a pattern without one comes back unchanged;
// ("AT_SVR%d_ADDR", 2) gives "AT_SVR2_ADDR".
std::string Numbered(std::string_view pattern, int number) {
    std::string text(pattern);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// firstNumber offsets the entry, so the extra channels' first entry becomes "SERVER" followed by
// kFirstExtraChannel.
std::string CommandName(const ParamGroup& group, size_t entry) {
    return Numbered(group.command, group.firstNumber + static_cast<int>(entry));
}

// A group with its own query pattern uses it, so MDBCMD's entry numbered n is asked with
// "AT$READMDBCMD=n#\r\n"; any other group is asked with "AT$" + name + "?\r\n", such as
// "AT$UART?\r\n".
std::string QueryCommand(const ParamGroup& group, size_t entry) {
    const int number = group.firstNumber + static_cast<int>(entry);
    if (!group.query.empty()) return "AT$" + Numbered(group.query, number) + "\r\n";
    return "AT$" + CommandName(group, entry) + "?\r\n";
}

// The values go into the field itself where the block keeps them as the
// device sends them, into an area of their own where the block keeps another
// form. The block's text fields are all zero beforehand (the reader's block is).
bool StoreAnswer(const ParamGroup& group, std::string_view reply, DtuParams& params, size_t entry) {
    // A group's own decoder replaces everything below, including the afterRead hook.
    if (group.storeAnswer != nullptr) return group.storeAnswer(reply, params, entry);
    std::vector<FieldRef> destinations;
    std::vector<std::vector<char>> converted;
    converted.reserve(group.fields.size());
    for (const ParamField& field : group.fields) {
        // One destination per item in field order: a field with several items (WKPH) is indexed by
        // item, and any other by the entry.
        for (size_t item = 0; item < field.items; ++item) {
            if (TakenAsItStands(field.form)) {
                destinations.push_back(field.at(params, field.items > 1 ? item : entry));
            } else {
                // Zero-filled, with capacity one less than the area, so a converted value always
                // ends in NUL.
                converted.emplace_back(kCodeAreaSize, '\0');
                destinations.push_back(FieldRef{converted.back().data(), kCodeAreaSize - 1, true});
            }
        }
    }
    // Fills the destinations in field order from the reply's values.
    SplitReplyFields(reply, destinations);
    size_t next = 0;
    // The scratch areas are used up in the same field order in which they were made; `next` counts
    // only coded fields.
    for (const ParamField& field : group.fields)
        if (!TakenAsItStands(field.form)) StoreValue(field, params, entry, converted[next++].data());
    // Runs after the conversions, so DropAddressOfChannelOff sees the enabled flag StoreValue has
    // just set.
    if (group.afterRead != nullptr) group.afterRead(params, entry);
    return true;
}

std::optional<std::string> SentValue(const ParamField& field, const DtuParams& params, size_t index) {
    // The two number forms come first because their FieldRef holds no text.
    if (field.form == DeviceForm::ChannelInUse) return std::to_string(params.channels[index].enabled);
    if (field.form == DeviceForm::CollectCount) return std::to_string(ValidCollectCount(params));
    // const_cast is needed only to call the accessor; the text is read, never written.
    const std::string_view text = TextOf(field.at(const_cast<DtuParams&>(params), index));  // only read
    switch (field.form) {
        case DeviceForm::Flag:
            // A flag holding NUL is passed on as '\0' to FlagForCommand.
            return std::string(1, FlagForCommand(text.empty() ? '\0' : text[0]));
        case DeviceForm::Parity:
            return std::string(1, ParityToDevice(text));
        case DeviceForm::DebugMode:
            return std::string(1, DebugModeToDevice(text));
        case DeviceForm::WorkMode:
            if (const char* code = WorkModeToDevice(text)) return code;
            // The one empty result: a mode without a code, which WorkModeKnown keeps from being
            // sent.
            return std::nullopt;
        case DeviceForm::FlowControl:
            return std::to_string(FlowControlToDevice(text));
        case DeviceForm::Byte:
            // The block keeps decimal text, and the command takes hexadecimal: "300" gives 300 &
            // 0xFF = 44, "2C"; as a Word, "17" gives "0011".
            return Hex(static_cast<uint32_t>(DecimalValue(text)) & 0xFFu, 2);
        case DeviceForm::Word:
            return Hex(static_cast<uint32_t>(DecimalValue(text)) & 0xFFFFu, 4);
        default:
            return std::string(text);
    }
}

bool IsSent(const ParamField& field, const DtuParams& params) {
    return field.sentWhen == nullptr || field.sentWhen(params);
}

bool GroupSent(const ParamGroup& group, const DtuParams& params) {
    return group.sent == nullptr || group.sent(params);
}

// Values follow '=' separated by ','; the collection command's four numbers
// run together as 12 hexadecimal digits.
std::optional<std::string> SetCommand(const ParamGroup& group, DtuParams& params, size_t entry) {
    // beforeSend changes the caller's block itself (SettleChannelFlag settles the flag there)
    // before the sent check sees it.
    if (group.beforeSend != nullptr) group.beforeSend(params, entry);
    if (!GroupSent(group, params)) return std::nullopt;
    std::string command =
        "AT$" + (group.numberFirst ? std::string(group.command) : CommandName(group, entry)) + "=";
    // Number-first groups put the entry's number as the first value after a bare name:
    // "AT$MDBCMD=" + n + ",".
    if (group.numberFirst) command += std::to_string(group.firstNumber + static_cast<int>(entry)) + ",";
    bool afterNumber = false;  // the last value was a number of the packed run
    bool first = true;
    for (const ParamField& field : group.fields) {
        // The count is never sent, and an unsent field leaves no empty slot, so PSWDAUTH with
        // authorisation off carries the flag alone.
        if (field.form == DeviceForm::CollectCount || !IsSent(field, params)) continue;
        const bool number = field.form == DeviceForm::Byte || field.form == DeviceForm::Word;
        for (size_t item = 0; item < field.items; ++item) {
            // No comma between consecutive Byte and Word values: MDBCMD's address, function,
            // register and count run together as 2+2+4+4 = 12 hex digits (1, 3, 0, 10 give
            // "01030000000A"), followed by ',' before the flag and ',' before the preamble.
            if (!first && !(afterNumber && number)) command += ',';
            // The dereference does not meet an empty result: the unknown work mode is stopped by
            // WKMODE's sent check.
            command += *SentValue(field, params, field.items > 1 ? item : entry);
            first = false;
        }
        afterNumber = number;
    }
    return command + "#\r\n";
}

// As the writer goes: the entries in use, then each entry's command as SetCommand settles and builds it.
std::optional<std::string_view> RuleLeavingOut(const ParamGroup& group, const ParamField& field,
                                               const DtuParams& params, size_t index) {
    // Entries behind the count get the entries rule before any other check.
    const bool repeated = !group.array.empty();
    if (repeated && index >= EntriesInUse(group, params)) return group.entriesRule;
    // A copy, so that settling the channel flag leaves the caller's block untouched; a group that
    // is not repeated settles entry 0.
    DtuParams settled = params;
    if (group.beforeSend != nullptr) group.beforeSend(settled, repeated ? index : 0);
    if (!GroupSent(group, settled)) return group.sentRule;
    if (!IsSent(field, settled)) return field.sentWhenRule;
    return std::nullopt;
}

// Counts one value per item, plus the entry number where it comes first; the packed hex numbers
// count one each, so MDBCMD has 7 and UART 5.
size_t SetCommandValues(const ParamGroup& group) {
    size_t values = group.numberFirst ? 1 : 0;
    for (const ParamField& field : group.fields)
        if (field.form != DeviceForm::CollectCount) values += field.items;
    return values;
}

std::string_view TextOf(const FieldRef& field) {
    // A flag field is one character, or empty when it holds NUL.
    if (!field.terminated) return std::string_view(field.area, field.area[0] ? 1 : 0);
    // A text stops at its first NUL, or at the capacity when the field is full with no NUL.
    return std::string_view(field.area, strnlen(field.area, field.Capacity()));
}

// For the two number forms only: ChannelInUse reads the entry's flag, and the count form returns
// the raw collectCount, not ValidCollectCount as SentValue sends.
long NumberOf(const ParamField& field, const DtuParams& params, size_t entry) {
    if (field.form == DeviceForm::ChannelInUse) return params.channels[entry].enabled;
    return params.collectCount;
}
