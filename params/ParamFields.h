#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/DtuParams.h"
#include "params/FieldRef.h"

// Every field of the block by the name the command line's JSON gives it
// ("dtuId", "smsAuthNumbers[2]", "channels[0].address",
// "collectCmds[3].functionCode"), in the block's declared order, with the form
// in which a write sends it to the device, the label the pages give it and
// what a value must be for its set command to carry it. The manifest of the
// provisioning command sets fields by these names; the comparison of two
// blocks walks them; the parameter file, the manifest and the window's write
// refuse what a command could not carry.

enum class DeviceForm {
    Text,          // sent as it stands
    Flag,          // one character; an empty flag goes out as '0'
    Parity,        // "NONE" 0, "ODD" 1, any other 2
    DebugMode,     // "OFF" 0, any other 1
    WorkMode,      // the mode's code; a mode outside the table is not sent
    Optional,      // sent only when not empty (the packet interval)
    Phone,         // sent only in work mode "SR" and when not empty
    SmsPassword,   // sent only while SMS authorisation is on
    ChannelText,   // an extra channel's address or port: the device keeps them only for a channel in use
    Byte,          // a collection command's decimal number cut to 8 bits
    HexByte,       // the function code: a decimal number cut to 8 bits, sent as two hexadecimal digits
    Word,          // a collection command's decimal number cut to 16 bits
    NotReported,   // sent, but a read never gives it back (flow control)
    ChannelInUse,  // a number: an extra channel is in use when it has an address and a port
    CollectCount,  // a number: the count of collection commands sent
};

// A whole number range a page states for a field ("【整数1~65535】").
struct ValueRange {
    int32_t min;
    int32_t max;
};

struct NamedField {
    std::string name;
    FieldRef field;  // area is nullptr for the two numbers (ChannelInUse, CollectCount)
    DeviceForm form;
    size_t index = 0;  // the entry of channels or collectCmds the field belongs to
    bool secret = false;
    std::string label;  // as the pages label it, UTF-8: "GPRS访问接入点", "数据通道3 端口"
    bool sharesCommand = false;  // its set command carries other fields too, separated by ','
    // Digits in this range; empty too where an empty field is not sent.
    std::optional<ValueRange> range = std::nullopt;
    // What its edit takes, in device bytes: the page's stated length or the field's room, the smaller.
    size_t maxBytes = 0;
};

std::vector<NamedField> NamedFields(DtuParams& params);

// The entry named `name`, or nullptr.
const NamedField* FindNamedField(const std::vector<NamedField>& fields, std::string_view name);
// True for the fields of an entry of collectCmds.
bool IsCollectCmdField(const NamedField& field);
// The entry whose characters live at `area`, or nullptr.
const NamedField* FindFieldAt(const std::vector<NamedField>& fields, const char* area);

// Why a value could not go out as the user meant it.
enum class ValueFault {
    None,
    Separator,   // a ',' in a field whose command carries several: the device would shift the fields after it
    CommandEnd,  // a '#', which ends every set command
    NotInRange,  // not digits in the field's range
};

// What the field's set command makes of `value` (device bytes). Only texts a
// write sends as they stand are examined; a value mapped to a code (parity,
// work mode, the collection numbers) never reaches the command as typed.
ValueFault SyntaxFault(const NamedField& field, std::string_view value);
// What the field's stated range makes of `value`; None for a field without
// one, and for an empty value where an empty field is not sent.
ValueFault RangeFault(const NamedField& field, std::string_view value);
// Both, the command's syntax first.
ValueFault WriteFault(const NamedField& field, std::string_view value);

// The field's text in the block: a flag as one character, or none for NUL.
std::string_view TextOf(const FieldRef& field);
