// The parameter set in section "AT" of the settings file or of a parameter
// file. Values are the block's bytes, converted between the device code page
// and the INI file's UTF-8 interface; a value too long for its field is cut to
// fit, never in the middle of a character.

#include "params/ParamFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/FieldRef.h"
#include "params/ParamCodes.h"
#include "params/ParamFields.h"
#include "params/ParamSetNotice.h"
#include "params/ParamTable.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/Texts.h"

namespace {

constexpr std::string_view kSection = "AT";
constexpr size_t kValueAreaChars = 128;  // a value read has at most 127 characters

struct KeyedField {
    std::string key;
    FieldRef field;  // for the command count, the count itself (no room)
    const ParamField* spec;
};

bool IsCount(const KeyedField& entry) {
    return entry.spec->form == DeviceForm::CollectCount;
}

// Every key of the set, in the file's order, for the block's count of
// collection commands (at most 16, see ValidCollectCount). The file keeps the
// groups in an order of its own (ParamGroup::fileRank), and the serial line's
// keys in theirs.
std::vector<KeyedField> FileKeys(DtuParams& p) {
    std::vector<const ParamGroup*> groups;
    for (const ParamGroup& group : ParamGroups()) groups.push_back(&group);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ParamGroup* a, const ParamGroup* b) { return a->fileRank < b->fileRank; });
    std::vector<KeyedField> keys;
    for (const ParamGroup* group : groups) {
        const bool repeated = !group->array.empty();
        const size_t entries = repeated ? EntriesInUse(*group, p) : 1;
        for (size_t entry = 0; entry < entries; ++entry) {
            for (size_t position = 0; position < group->fields.size(); ++position) {
                const ParamField& spec =
                    group->fields[group->fileOrder.empty() ? position : group->fileOrder[position]];
                if (spec.fileKey.empty()) continue;
                for (size_t item = 0; item < spec.items; ++item) {
                    const size_t index = repeated ? entry : item;
                    const int number = (repeated ? group->firstNumber : 1) + static_cast<int>(index);
                    keys.push_back({Numbered(spec.fileKey, number), spec.at(p, index), &spec});
                }
            }
        }
    }
    return keys;
}

// The count decides which commands' keys belong to the set, so it is read before them.
const KeyedField& CountKey(const std::vector<KeyedField>& keys) {
    return *std::find_if(keys.begin(), keys.end(), IsCount);
}

// A flag is stored as a one-character text, or an empty one when it holds NUL.
std::string ValueOf(const KeyedField& entry, const DtuParams& p) {
    if (IsCount(entry)) return std::to_string(NumberOf(*entry.spec, p, 0));
    return DeviceToUtf8(TextOf(entry.field));
}

// The field's old text goes first; a flag takes the first character of the
// value. The key is there (see SetProblem).
void LoadField(const IniFile& file, const KeyedField& entry) {
    const std::string value = CutUtf8(file.Value(kSection, entry.key).value_or(""), kValueAreaChars - 1);
    if (entry.field.terminated) {
        StoreUtf8InField(value, entry.field.area, entry.field.Capacity());  // clears the whole field
    } else {
        const std::string bytes = Utf8ToDevice(value);
        entry.field.area[0] = bytes.empty() ? '\0' : bytes[0];
    }
}

// Why the file at `path` holds no parameter set to load.
Result LoadProblem(const std::string& path, IniFile& file) {
    if (Result loaded = LoadIniFile(path, file); !loaded) return loaded;
    if (file.HasSection(kSection)) return Result::Ok();
    return Result::Failure(Status::kRefused, Text(TextId::kNoSection, {kSection}));
}

// "缺少2个键:AT_WKPH5,AT_SVR5_PORT", naming the first few of many.
std::string MissingKeysText(const std::vector<std::string>& missing) {
    constexpr size_t kKeysNamed = 5;
    std::string named;
    for (size_t i = 0; i < missing.size() && i < kKeysNamed; ++i) {
        if (i > 0) named += ',';
        named += missing[i];
    }
    return Text(missing.size() > kKeysNamed ? TextId::kKeysMissingMore : TextId::kKeysMissing,
                {std::to_string(missing.size()), named});
}

// Why section "AT" is no parameter set to load as it stands; empty when it is.
// `keys` are the keys for the count the file holds. A set loads whole or not
// at all: a missing key would empty its field, and the next write would blank
// it on the device. A NUL would end the value early, a character the device
// code page lacks would be sent as '?'.
std::string SetProblem(const IniFile& file, const std::vector<KeyedField>& keys) {
    std::vector<std::string> missing;
    for (const KeyedField& entry : keys) {
        if (!file.Value(kSection, entry.key)) missing.push_back(entry.key);
    }
    if (!missing.empty()) return MissingKeysText(missing);
    for (const KeyedField& entry : keys) {
        const std::string value = *file.Value(kSection, entry.key);
        if (value.find('\0') != std::string::npos) return Text(TextId::kValueHoldsNul, {entry.key});
        // It would reach the device as '?'.
        if (!DeviceCanHold(value)) return Text(TextId::kValueNotEncodable, {entry.key, DeviceCodePage()});
    }
    return "";
}

// "0644".
std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why a loaded value could not go out in its set command ("" when every one can):
// a ',' would shift the device's fields, a '#' would end the command.
std::string UnsendableValue(DtuParams& p) {
    const std::vector<NamedField> fields = NamedFields(p);
    for (const KeyedField& entry : FileKeys(p)) {
        if (IsCount(entry)) continue;
        switch (SyntaxFault(*FindFieldAt(fields, entry.field.area), TextOf(entry.field))) {
            case ValueFault::Separator:
                return Text(TextId::kValueHoldsSeparator, {entry.key});
            case ValueFault::CommandEnd:
                return Text(TextId::kValueHoldsCommandEnd, {entry.key});
            default:
                break;
        }
    }
    return "";
}

}  // namespace

std::string ParamFileWord(ParamFileWording wording) {
    return Text(wording == ParamFileWording::kParameterFile ? TextId::kParameterFileWord
                                                            : TextId::kSettingsFileWord);
}

// Keys of commands behind collectCount that an earlier, larger save left in the
// section stay there; a load ignores them.
Result SaveParamFileTo(CDtuDevice& device, const std::string& path, ParamFileWording wording) {
    DtuParams& params = device.Params();
    device.LogText(Text(TextId::kFileSaveStarted, {ParamFileWord(wording)}));
    SettingsBatch batch(path, ParamFileWord(wording));
    // A set the load would refuse is not saved: what is saved must load.
    if (std::string problem = UnsendableValue(params); !problem.empty()) batch.Refuse(std::move(problem));
    for (const KeyedField& entry : FileKeys(params)) batch.Write(kSection, entry.key, ValueOf(entry, params));
    if (params.apnPassword[0] != '\0' || params.smsPassword[0] != '\0') batch.KeepPrivate();
    const Result saved = batch.Commit();
    if (!saved) {
        device.LogText(SettingsSaveFailedLine(saved));
        return saved;
    }
    if (const mode_t before = batch.DroppedPermissions(); before != 0) {
        device.LogText(
            Text(TextId::kPasswordFileMadePrivate, {OctalMode(before), OctalMode(before & S_IRWXU)}));
    }
    // The save's last word says that it is done, and where the set went.
    device.LogText(Text(TextId::kFileSaveDone, {ParamFileWord(wording), path}));
    return saved;
}

// smsAuthEnabled and the channels' enabled flags have no key and keep their
// values. The set goes to a copy first, so that a refused one leaves the
// block as it was.
Result LoadParamBlock(DtuParams& params, const std::string& path) {
    IniFile file;
    if (Result problem = LoadProblem(path, file); !problem) return problem;
    DtuParams loaded = params;
    const std::string countKey = CountKey(FileKeys(loaded)).key;
    loaded.collectCount = static_cast<int8_t>(DecimalValue(file.Value(kSection, countKey).value_or("")));
    const std::vector<KeyedField> keys = FileKeys(loaded);
    if (std::string problem = SetProblem(file, keys); !problem.empty())
        return Result::Failure(Status::kRefused, problem);
    for (const KeyedField& entry : keys)
        if (!IsCount(entry)) LoadField(file, entry);
    if (std::string problem = UnsendableValue(loaded); !problem.empty())
        return Result::Failure(Status::kRefused, problem);
    params = loaded;
    return Result::Ok();
}

Result LoadParamFileFrom(CDtuDevice& device, const std::string& path, ParamFileWording wording) {
    device.LogText(Text(TextId::kFileLoadStarted, {ParamFileWord(wording)}));
    if (Result loaded = LoadParamBlock(device.Params(), path); !loaded) {
        // Said instead of loading: a set that is not there must not empty the block.
        device.LogText(Text(TextId::kFileLoadFailedLine, {path, loaded.message()}) + "\n");
        return loaded;
    }
    device.LogText(Text(TextId::kFileLoadDone, {ParamFileWord(wording)}));
    NotifyParamSetChanged(ParamSetChange::kLoaded);
    return Result::Ok();
}

Result SaveParamFile(CDtuDevice& device) {
    return SaveParamFileTo(device, SettingsFilePath());
}

Result LoadParamFile(CDtuDevice& device) {
    return LoadParamFileFrom(device, SettingsFilePath());
}
