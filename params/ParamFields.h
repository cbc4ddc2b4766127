#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/DtuParams.h"
#include "params/FieldRef.h"
#include "params/ParamTable.h"

// Every field of the block by the name the command line's JSON gives it
// ("dtuId", "smsAuthNumbers[2]", "channels[0].address",
// "collectCmds[3].functionCode"), in the block's declared order: the
// parameter table's fields, one per entry and item, with the label the pages
// give it and what a value must be for its set command to carry it. The manifest of the
// provisioning command sets fields by these names; the comparison of two
// blocks walks them; the parameter file, the manifest and the window's write
// refuse what a command could not carry.

struct NamedField {
    std::string name;
    FieldRef field;  // area is nullptr for the two numbers (ChannelInUse, CollectCount)
    DeviceForm form;
    size_t index = 0;  // the entry of channels or collectCmds, or the item of smsAuthNumbers
    bool secret = false;
    std::string label;  // as the pages label it, UTF-8: "GPRS访问接入点", "数据通道3 端口"
    bool sharesCommand = false;         // its set command carries other fields too, separated by ','
    const ParamGroup* group = nullptr;  // its entry of the parameter table
    const ParamField* spec = nullptr;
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

// The first field of `params` (in the block's order) for which `faulty`
// holds, given the field and its value; nullptr when none. Collection
// commands behind the count are not looked at: no write sends them.
const NamedField* FirstFaultyField(const std::vector<NamedField>& fields, const DtuParams& params,
                                   const std::function<bool(const NamedField&, std::string_view)>& faulty);
// The first whose value its set command could not carry (SyntaxFault).
const NamedField* FirstUnsendableField(const std::vector<NamedField>& fields, const DtuParams& params);

// The refusal of a write, naming the field by its label:
// "GPRS访问接入点不能含有\",\":设备命令用它分隔参数"; "" for ValueFault::None.
std::string WriteFaultText(const NamedField& field, ValueFault fault);
