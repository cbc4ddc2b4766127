#include "params/ParamDiff.h"

#include <algorithm>
#include <optional>

#include "params/ParamFields.h"
#include "params/ParamTable.h"
#include "platform/CodePage.h"

namespace {

// The block as a read would give it back after a write of it: what the writer
// settles (a channel's flag) settled, what the reader drops (an address of a
// channel off) dropped.
DtuParams AsReadBack(const DtuParams& params) {
    DtuParams block = params;
    for (const ParamGroup& group : ParamGroups()) {
        const size_t entries = group.array.empty() ? 1 : group.entrySlots;
        for (size_t entry = 0; entry < entries; ++entry) {
            if (group.beforeSend != nullptr) group.beforeSend(block, entry);
            if (group.afterRead != nullptr) group.afterRead(block, entry);
        }
    }
    return block;
}

// What a write sends for the field and a read gives back, or nothing when
// the write sends nothing that a read could give back. A field its command
// leaves out reads back empty.
std::optional<std::string> ReadBackForm(const NamedField& f, const DtuParams& p) {
    if (f.form == DeviceForm::FlowControl) return std::nullopt;  // never given back
    if (f.group->sent != nullptr && !f.group->sent(p)) return std::nullopt;
    if (!IsSent(*f.spec, p)) return std::string();
    return SentValue(*f.spec, p, f.index);
}

// The block's own text, as a person reads it.
std::string Shown(const NamedField& f, const DtuParams& p, bool showSecrets) {
    if (f.field.area == nullptr) return std::to_string(NumberOf(*f.spec, p, f.index));
    const std::string utf8 = DeviceToUtf8(TextOf(f.field));
    return f.secret && !showSecrets ? MaskedText(utf8) : utf8;
}

}  // namespace

std::vector<ParamDifference> CompareParams(const DtuParams& reference, const DtuParams& device,
                                           bool showSecrets) {
    DtuParams expected = reference;
    DtuParams actual = device;
    const DtuParams expectedBack = AsReadBack(reference);
    const DtuParams actualBack = AsReadBack(device);
    const std::vector<NamedField> expectedFields = NamedFields(expected);
    const std::vector<NamedField> actualFields = NamedFields(actual);
    const size_t comparedCmds = std::min(ValidCollectCount(expected), ValidCollectCount(actual));

    std::vector<ParamDifference> differences;
    for (size_t i = 0; i < expectedFields.size(); ++i) {
        const NamedField& e = expectedFields[i];
        const NamedField& a = actualFields[i];
        if (IsCollectCmdField(e) && e.index >= comparedCmds) continue;
        const std::optional<std::string> sent = ReadBackForm(e, expectedBack);
        if (!sent || sent == ReadBackForm(a, actualBack)) continue;
        differences.push_back(
            {e.name, e.label, Shown(e, expected, showSecrets), Shown(a, actual, showSecrets)});
    }
    return differences;
}

std::string MaskedText(std::string_view utf8) {
    std::string stars;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) stars += '*';  // one per character
    return stars;
}
