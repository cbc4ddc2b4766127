#include "params/ParamDiff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "params/ParamCodes.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"

namespace {

bool ChannelInUse(const DataChannel& channel) {
    return channel.address[0] != '\0' && channel.port[0] != '\0';
}

std::string Number(uint32_t value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// What a write sends for the field, or nothing when it sends nothing
// that a read could give back.
std::optional<std::string> SentForm(const NamedField& f, const DtuParams& p) {
    const std::string_view text = f.field.area ? TextOf(f.field) : std::string_view();
    switch (f.form) {
        case DeviceForm::Text:
            return std::string(text);
        case DeviceForm::Flag:
            return std::string(1, FlagForCommand(text.empty() ? '\0' : text[0]));
        case DeviceForm::Parity:
            return std::string(1, ParityToDevice(text));
        case DeviceForm::DebugMode:
            return std::string(1, DebugModeToDevice(text));
        case DeviceForm::WorkMode:
            if (const char* code = WorkModeToDevice(text)) return code;
            return std::nullopt;
        case DeviceForm::Optional:
            if (text.empty()) return std::nullopt;
            return std::string(text);
        case DeviceForm::Phone:
            if (FieldText(p.workMode) != kPhoneWorkMode || text.empty()) return std::nullopt;
            return std::string(text);
        case DeviceForm::SmsPassword:
            return p.smsAuthEnabled == '1' ? std::string(text) : std::string();
        case DeviceForm::ChannelText:
            return ChannelInUse(p.channels[f.index]) ? std::string(text) : std::string();
        case DeviceForm::ChannelInUse:
            return ChannelInUse(p.channels[f.index]) ? "1" : "0";
        case DeviceForm::CollectCount:
            return std::to_string(ValidCollectCount(p));
        case DeviceForm::Byte:
            return Number(static_cast<uint32_t>(DecimalValue(text)) & 0xFFu, "%u");
        case DeviceForm::HexByte:
            return Number(static_cast<uint32_t>(DecimalValue(text)) & 0xFFu, "%02X");
        case DeviceForm::Word:
            return Number(static_cast<uint32_t>(DecimalValue(text)) & 0xFFFFu, "%u");
        case DeviceForm::NotReported:
            return std::nullopt;
    }
    return std::nullopt;
}

// The block's own text, as a person reads it.
std::string Shown(const NamedField& f, const DtuParams& p, bool showSecrets) {
    if (f.form == DeviceForm::ChannelInUse) return std::to_string(p.channels[f.index].enabled);
    if (f.form == DeviceForm::CollectCount) return std::to_string(p.collectCount);
    const std::string utf8 = DeviceToUtf8(TextOf(f.field));
    return f.secret && !showSecrets ? MaskedText(utf8) : utf8;
}

}  // namespace

std::vector<ParamDifference> CompareParams(const DtuParams& reference, const DtuParams& device,
                                           bool showSecrets) {
    DtuParams expected = reference;
    DtuParams actual = device;
    const std::vector<NamedField> expectedFields = NamedFields(expected);
    const std::vector<NamedField> actualFields = NamedFields(actual);
    const size_t comparedCmds = std::min(ValidCollectCount(expected), ValidCollectCount(actual));

    std::vector<ParamDifference> differences;
    for (size_t i = 0; i < expectedFields.size(); ++i) {
        const NamedField& e = expectedFields[i];
        const NamedField& a = actualFields[i];
        if (IsCollectCmdField(e) && e.index >= comparedCmds) continue;
        const std::optional<std::string> sent = SentForm(e, expected);
        if (!sent || sent == SentForm(a, actual)) continue;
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
