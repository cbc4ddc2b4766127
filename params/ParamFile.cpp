// The parameter set in section "AT" of the settings file or of a parameter
// file. Values are the block's bytes, converted between the device code page
// and the INI file's UTF-8 interface; a value too long for its field is cut to
// fit, never in the middle of a character.

#include "params/ParamFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/FieldRef.h"
#include "params/PageHooks.h"
#include "params/ParamCodes.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

constexpr std::string_view kSection = "AT";
constexpr size_t kValueAreaChars = 128;  // a value read has at most 127 characters
constexpr std::string_view kCountKey = "AT_COLL_CMDNUM";
// Said instead of loading: a set that is not there must not empty the block.
constexpr char kLoadFailedLine[] = "错误[006]:配置文件读取失败";

struct KeyedField {
    std::string key;
    FieldRef field;
};

// "AT_UART_BAUD" to "AT_REPT_GAP": the keys before the command count, in the file's order.
std::vector<KeyedField> LeadingKeys(DtuParams& p) {
    return {
        {"AT_UART_BAUD", TextField(p.uartBaud)},
        {"AT_UART_FLOW", TextField(p.uartFlowControl)},
        {"AT_UART_PARITY", TextField(p.uartParity)},
        {"AT_UART_DATABITS", TextField(p.uartDataBits)},
        {"AT_UART_STOPBIT", TextField(p.uartStopBits)},
        {"AT_DFI", TextField(p.packetInterval)},
        {"AT_GPRS_APN", TextField(p.apn)},
        {"AT_GPRS_USR", TextField(p.apnUser)},
        {"AT_GPRS_PWD", TextField(p.apnPassword)},
        {"AT_WKPH1", TextField(p.smsAuthNumbers[0])},
        {"AT_WKPH2", TextField(p.smsAuthNumbers[1])},
        {"AT_WKPH3", TextField(p.smsAuthNumbers[2])},
        {"AT_WKPH4", TextField(p.smsAuthNumbers[3])},
        {"AT_WKPH5", TextField(p.smsAuthNumbers[4])},
        {"AT_PSWD", TextField(p.smsPassword)},
        {"AT_DTUID", TextField(p.dtuId)},
        {"AT_DTUID_HEX", FlagField(p.dtuIdHex)},
        {"AT_DEBUG", TextField(p.debugMode)},
        {"AT_BEATID", TextField(p.heartbeatContent)},
        {"AT_BEATID_HEX", FlagField(p.heartbeatHex)},
        {"AT_BEATTIME", TextField(p.heartbeatInterval)},
        {"AT_NET_RECONGAP", TextField(p.reconnectInterval)},
        {"AT_WKMODE", TextField(p.workMode)},
        {"AT_SRID", TextField(p.dtuPhone)},
        {"AT_COLL_GAP", TextField(p.collectInterval)},
        {"AT_REPT_GAP", TextField(p.reportInterval)},
    };
}

std::vector<KeyedField> ServerOneKeys(DtuParams& p) {
    return {
        {"AT_NET_TCP", TextField(p.channelProtocol)},
        {"AT_SVR1_ADDR", TextField(p.channel1Address)},
        {"AT_SVR1_PORT", TextField(p.channel1Port)},
    };
}

std::vector<KeyedField> ExtraChannelKeys(DtuParams& p) {
    std::vector<KeyedField> keys;
    for (size_t index = 0; index < kExtraChannels; ++index) {
        const std::string prefix = "AT_SVR" + std::to_string(kFirstExtraChannel + index);
        keys.push_back({prefix + "_ADDR", TextField(p.channels[index].address)});
        keys.push_back({prefix + "_PORT", TextField(p.channels[index].port)});
    }
    return keys;
}

// The keys of the first `count` collection commands.
std::vector<KeyedField> CollectCmdKeys(DtuParams& p, size_t count) {
    std::vector<KeyedField> keys;
    for (size_t index = 0; index < count; ++index) {
        CollectCmd& cmd = p.collectCmds[index];
        const std::string prefix = "AT_MDBCMD" + std::to_string(index + 1);
        keys.push_back({prefix + "_ADDR", TextField(cmd.deviceAddress)});
        keys.push_back({prefix + "_FUNC", TextField(cmd.functionCode)});
        keys.push_back({prefix + "_REGADDR", TextField(cmd.registerAddress)});
        keys.push_back({prefix + "_REGNUM", TextField(cmd.registerCount)});
        keys.push_back({prefix + "_TOKENTYPE", TextField(cmd.preambleType)});
        keys.push_back({prefix + "_TOKEN", TextField(cmd.preamble)});
    }
    return keys;
}

// "AT_NET_TCP" to the last command's "AT_MDBCMD%d_TOKEN": the keys after the
// command count, in the file's order, for the block's count (at most 16
// commands, see ValidCollectCount).
std::vector<KeyedField> TrailingKeys(DtuParams& p) {
    std::vector<KeyedField> keys = ServerOneKeys(p);
    const std::vector<KeyedField> channels = ExtraChannelKeys(p);
    const std::vector<KeyedField> commands = CollectCmdKeys(p, ValidCollectCount(p));
    keys.insert(keys.end(), channels.begin(), channels.end());
    keys.insert(keys.end(), commands.begin(), commands.end());
    return keys;
}

// A flag is stored as a one-character text, or an empty one when it holds NUL.
std::string ValueOf(const FieldRef& field) {
    const size_t length = field.terminated ? strnlen(field.area, field.Capacity()) : (field.area[0] ? 1 : 0);
    return DeviceToUtf8(std::string_view(field.area, length));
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

// Why the file at `path` holds no parameter set to load; empty when it does.
std::string LoadProblem(const std::string& path, IniFile& file) {
    if (const Result loaded = LoadIniFile(path, file); !loaded) return loaded.message();
    return file.HasSection(kSection) ? "" : "文件中没有[" + std::string(kSection) + "]节";
}

std::string FileWord(ParamFileWording wording) {
    return wording == ParamFileWording::kParameterFile ? "参数文件" : "配置文件";
}

// "缺少2个键:AT_WKPH5,AT_SVR5_PORT", naming the first few of many.
std::string MissingKeysText(const std::vector<std::string>& missing) {
    constexpr size_t kKeysNamed = 5;
    std::string text = "参数不完整,缺少" + std::to_string(missing.size()) + "个键:";
    for (size_t i = 0; i < missing.size() && i < kKeysNamed; ++i) {
        if (i > 0) text += ',';
        text += missing[i];
    }
    if (missing.size() > kKeysNamed) text += "等";
    return text;
}

// Why section "AT" is no parameter set to load as it stands; empty when it is.
// `trailing` are the keys after the count for the count the file holds. A set
// loads whole or not at all: a missing key would empty its field, and the
// next write would blank it on the device. A NUL would end the value early.
std::string SetProblem(const IniFile& file, const std::vector<KeyedField>& leading,
                       const std::vector<KeyedField>& trailing) {
    std::vector<std::string> names;
    for (const KeyedField& entry : leading) names.push_back(entry.key);
    names.emplace_back(kCountKey);
    for (const KeyedField& entry : trailing) names.push_back(entry.key);
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        if (!file.Value(kSection, name)) missing.push_back(name);
    }
    if (!missing.empty()) return MissingKeysText(missing);
    for (const std::string& name : names) {
        if (file.Value(kSection, name)->find('\0') != std::string::npos) return name + "的值含有空字符(NUL)";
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
    std::vector<KeyedField> keys = LeadingKeys(p);
    const std::vector<KeyedField> trailing = TrailingKeys(p);
    keys.insert(keys.end(), trailing.begin(), trailing.end());
    const std::vector<NamedField> fields = NamedFields(p);
    for (const KeyedField& entry : keys) {
        switch (SyntaxFault(*FindFieldAt(fields, entry.field.area), TextOf(entry.field))) {
            case ValueFault::Separator:
                return entry.key + "的值含有\",\",设备命令用它分隔参数";
            case ValueFault::CommandEnd:
                return entry.key + "的值含有\"#\",它会结束设备命令";
            default:
                break;
        }
    }
    return "";
}

void WriteKeys(SettingsBatch& batch, const std::vector<KeyedField>& keys) {
    for (const KeyedField& entry : keys) batch.Write(kSection, entry.key, ValueOf(entry.field));
}

}  // namespace

// Keys of commands behind collectCount that an earlier, larger save left in the
// section stay there; a load ignores them.
int SaveParamFileTo(CDtuDevice& device, const std::string& path, ParamFileWording wording) {
    DtuParams& params = device.Params();
    device.LogText("开始写入" + FileWord(wording) + "...");
    SettingsBatch batch(path);
    WriteKeys(batch, LeadingKeys(params));
    batch.Write(kSection, kCountKey, std::to_string(params.collectCount));
    WriteKeys(batch, TrailingKeys(params));
    if (params.apnPassword[0] != '\0' || params.smsPassword[0] != '\0') batch.KeepPrivate();
    const Result saved = batch.Commit();
    const bool written = saved.ok();
    device.LogText(written ? "写入" + FileWord(wording) + "完成" : SettingsSaveFailedLine(saved));
    if (const mode_t before = batch.DroppedPermissions(); before != 0) {
        device.LogText("提示:文件中保存了密码,已取消其他用户的读写权限(" + OctalMode(before) + "改为" +
                       OctalMode(before & S_IRWXU) + ")");
    }
    return written ? 0 : -1;
}

// smsAuthEnabled and the channels' enabled flags have no key and keep their
// values. The set goes to a copy first, so that a refused one leaves the
// block as it was.
std::string LoadParamBlock(DtuParams& params, const std::string& path) {
    IniFile file;
    if (std::string problem = LoadProblem(path, file); !problem.empty()) return problem;
    DtuParams loaded = params;
    loaded.collectCount = static_cast<int8_t>(DecimalValue(file.Value(kSection, kCountKey).value_or("")));
    const std::vector<KeyedField> leading = LeadingKeys(loaded);
    const std::vector<KeyedField> trailing = TrailingKeys(loaded);
    if (std::string problem = SetProblem(file, leading, trailing); !problem.empty()) return problem;
    for (const KeyedField& entry : leading) LoadField(file, entry);
    for (const KeyedField& entry : trailing) LoadField(file, entry);
    if (std::string problem = UnsendableValue(loaded); !problem.empty()) return problem;
    params = loaded;
    return "";
}

int LoadParamFileFrom(CDtuDevice& device, const std::string& path, ParamFileWording wording) {
    device.LogText("开始读取" + FileWord(wording) + "...");
    if (const std::string problem = LoadParamBlock(device.Params(), path); !problem.empty()) {
        device.LogText(std::string(kLoadFailedLine) + "(" + path + "," + problem + ")...\n");
        return -1;
    }
    device.LogText("读取" + FileWord(wording) + "完成");
    Pages().OnTreeDoubleClick();
    return 0;
}

int CDtuDevice::SaveParamFile() {
    return SaveParamFileTo(*this, SettingsFilePath());
}

int CDtuDevice::LoadParamFile() {
    return LoadParamFileFrom(*this, SettingsFilePath());
}
