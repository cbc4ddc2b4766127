/*
 * Builds the named view of the parameter block from the parameter table and checks values against
 * it. The view has one entry per field, array item or repeated-group entry, sorted into the
 * block's memory order. Lookups search that list by JSON name or by field address. The fault
 * checks come in two layers: a syntax check for characters that would break the command text, then
 * an optional numeric range check. WriteFault combines the two, and FirstFaultyField applies a
 * check in block order.
 */
#include "params/ParamFields.h"

#include <algorithm>

#include "platform/StrictNumber.h"
#include "platform/Texts.h"

namespace {

std::string Entry(std::string_view table, size_t index) {
    return std::string(table) + "[" + std::to_string(index) + "]";
}

bool IsNumber(DeviceForm form) {
    // These two forms are stored as numbers, not text, so they get no FieldRef.
    return form == DeviceForm::ChannelInUse || form == DeviceForm::CollectCount;
}

// The field at `index` (an entry of a repeated group or an item of an array field).
NamedField Named(DtuParams& p, const ParamGroup& group, const ParamField& spec, size_t index) {
    const bool repeated = !group.array.empty();
    const bool item = spec.items > 1;
    // Example: index 2 of a group numbered from 2 is labelled 4; item 0 of a plain array field is
    // labelled 1.
    const int number = (repeated ? group.firstNumber : 1) + static_cast<int>(index);
    NamedField field{
        .name = repeated ? Entry(group.array, index) + "." + std::string(spec.name)
                : item   ? Entry(spec.name, index)
                         : std::string(spec.name),
        .field = IsNumber(spec.form) ? FieldRef{nullptr, 0, false} : spec.at(p, index),
        .form = spec.form,
        .index = index,
        .secret = spec.secret,
        .label = Text(spec.label, {std::to_string(number)}),
        .sharesCommand = SetCommandValues(group) > 1,
        .group = &group,
        .spec = &spec,
        .range = spec.range,
    };
    // The page's own byte limit takes precedence over the field's room; number fields have room 0.
    field.maxBytes = spec.pageBytes != 0 ? spec.pageBytes : field.field.room;
    return field;
}

}  // namespace

std::vector<NamedField> NamedFields(DtuParams& p) {
    struct Placed {
        const char* at;
        NamedField field;
    };
    std::vector<Placed> placed;
    for (const ParamGroup& group : ParamGroups()) {
        for (const ParamField& spec : group.fields) {
            const size_t count = group.array.empty() ? spec.items : group.entrySlots;
            for (size_t index = 0; index < count; ++index)
                placed.push_back({spec.at(p, index).area, Named(p, group, spec, index)});
        }
    }
    // The table is in the order of the exchange; the names go in the block's.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
    std::vector<NamedField> fields;
    for (Placed& entry : placed) fields.push_back(std::move(entry.field));
    return fields;
}

const NamedField* FindNamedField(const std::vector<NamedField>& fields, std::string_view name) {
    for (const NamedField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

bool IsCollectCmdField(const NamedField& field) {
    return field.name.starts_with("collectCmds[");
}

const NamedField* FindFieldAt(const std::vector<NamedField>& fields, const char* area) {
    for (const NamedField& field : fields)
        if (field.field.area != nullptr && field.field.area == area) return &field;
    return nullptr;
}

ValueFault SyntaxFault(const NamedField& field, std::string_view value) {
    // A value mapped to a code never reaches the command as typed.
    if (field.form != DeviceForm::Text && field.form != DeviceForm::Flag) return ValueFault::None;
    // '#' ends a command, so a text holding it is refused in any text or flag field.
    if (value.find('#') != std::string_view::npos) return ValueFault::CommandEnd;
    // A comma matters only when the field's set command carries more than one value.
    if (field.sharesCommand && value.find(',') != std::string_view::npos) return ValueFault::Separator;
    return ValueFault::None;
}

ValueFault RangeFault(const NamedField& field, std::string_view value) {
    if (!field.range) return ValueFault::None;
    // An empty value of a field that the writer leaves out when empty passes without a range
    // check.
    if (value.empty() && field.spec->emptyNotSent) return ValueFault::None;
    const std::optional<int64_t> number = StrictNumber<int64_t>(value);
    // A value that is not a strict integer counts as out of range.
    if (!number) return ValueFault::NotInRange;
    return *number >= field.range->min && *number <= field.range->max ? ValueFault::None
                                                                      : ValueFault::NotInRange;
}

ValueFault WriteFault(const NamedField& field, std::string_view value) {
    const ValueFault syntax = SyntaxFault(field, value);
    return syntax != ValueFault::None ? syntax : RangeFault(field, value);
}

const NamedField* FirstFaultyField(const std::vector<NamedField>& fields, const DtuParams& params,
                                   const std::function<bool(const NamedField&, std::string_view)>& faulty) {
    const size_t commands = ValidCollectCount(params);
    for (const NamedField& field : fields) {
        // Number fields are skipped because they have no text to check.
        if (field.field.area == nullptr) continue;
        // Commands past the valid count are not sent, so their leftover texts cannot cause a
        // fault.
        if (IsCollectCmdField(field) && field.index >= commands) continue;
        if (faulty(field, TextOf(field.field))) return &field;
    }
    return nullptr;
}

const NamedField* FirstUnsendableField(const std::vector<NamedField>& fields, const DtuParams& params) {
    return FirstFaultyField(fields, params, [](const NamedField& field, std::string_view value) {
        return SyntaxFault(field, value) != ValueFault::None;
    });
}

std::string WriteFaultText(const NamedField& field, ValueFault fault) {
    switch (fault) {
        case ValueFault::None:
            break;
        case ValueFault::Separator:
            return Text(TextId::kFieldHoldsSeparator, {field.label});
        case ValueFault::CommandEnd:
            return Text(TextId::kFieldHoldsCommandEnd, {field.label});
        case ValueFault::NotInRange:
            return Text(TextId::kFieldOutOfRange,
                        {field.label, std::to_string(field.range->min), std::to_string(field.range->max)});
    }
    return "";
}
