#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "params/DtuParams.h"
#include "params/FieldRef.h"

// Every field of the block by the name the command line's JSON gives it
// ("dtuId", "smsAuthNumbers[2]", "channels[0].address",
// "collectCmds[3].functionCode"), in the block's declared order, with the form
// in which a write sends it to the device. The manifest of the provisioning
// command sets fields by these names; the comparison of two blocks walks them.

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

struct NamedField {
    std::string name;
    FieldRef field;  // area is nullptr for the two numbers (ChannelInUse, CollectCount)
    DeviceForm form;
    size_t index = 0;  // the entry of channels or collectCmds the field belongs to
    bool secret = false;
};

std::vector<NamedField> NamedFields(DtuParams& params);

// The entry named `name`, or nullptr.
const NamedField* FindNamedField(const std::vector<NamedField>& fields, std::string_view name);
