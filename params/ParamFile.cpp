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
#include "device/FileProblem.h"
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

// The keys of the first `count` collection commands (at most 16, see ValidCollectCount).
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

// A flag is stored as a one-character text, or an empty one when it holds NUL.
std::string ValueOf(const FieldRef& field) {
    const size_t length = field.terminated ? strnlen(field.area, field.Capacity()) : (field.area[0] ? 1 : 0);
    return DeviceToUtf8(std::string_view(field.area, length));
}

// The field's old text goes first, so a missing key leaves it empty; a flag
// takes the first character of the value.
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
    IniReadError error;
    switch (LoadIniFile(path, file, &error)) {
        case IniLoad::kMissing:
            return "文件不存在";
        case IniLoad::kFailed:
            return DescribeReadError(error);
        case IniLoad::kLoaded:
            break;
    }
    return file.HasSection(kSection) ? "" : "文件中没有[" + std::string(kSection) + "]节";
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
    for (auto&& more : {ServerOneKeys(p), ExtraChannelKeys(p), CollectCmdKeys(p, ValidCollectCount(p))})
        keys.insert(keys.end(), more.begin(), more.end());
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
int SaveParamFileTo(CDtuDevice& device, const std::string& path) {
    DtuParams& params = device.Params();
    device.LogText("开始写入配置文件...");
    SettingsBatch batch(path);
    WriteKeys(batch, LeadingKeys(params));
    batch.Write(kSection, kCountKey, std::to_string(params.collectCount));
    WriteKeys(batch, ServerOneKeys(params));
    WriteKeys(batch, ExtraChannelKeys(params));
    WriteKeys(batch, CollectCmdKeys(params, ValidCollectCount(params)));
    if (params.apnPassword[0] != '\0' || params.smsPassword[0] != '\0') batch.KeepPrivate();
    const bool written = batch.Commit() == 0;
    device.LogText(written ? "写入配置文件完成" : SettingsSaveFailedLine());
    if (const mode_t before = batch.DroppedPermissions(); before != 0) {
        device.LogText("提示:文件中保存了密码,已取消其他用户的读写权限(" + OctalMode(before) + "改为" +
                       OctalMode(before & S_IRWXU) + ")");
    }
    return written ? 0 : -1;
}

// smsAuthEnabled and the channels' enabled flags have no key and keep their values.
std::string LoadParamBlock(DtuParams& params, const std::string& path) {
    IniFile file;
    if (std::string problem = LoadProblem(path, file); !problem.empty()) return problem;
    const DtuParams before = params;
    for (const KeyedField& entry : LeadingKeys(params)) LoadField(file, entry);
    params.collectCount = static_cast<int8_t>(DecimalValue(file.Value(kSection, kCountKey).value_or("")));
    for (const KeyedField& entry : ServerOneKeys(params)) LoadField(file, entry);
    for (const KeyedField& entry : CollectCmdKeys(params, ValidCollectCount(params))) LoadField(file, entry);
    for (const KeyedField& entry : ExtraChannelKeys(params)) LoadField(file, entry);
    if (std::string problem = UnsendableValue(params); !problem.empty()) {
        params = before;
        return problem;
    }
    return "";
}

int LoadParamFileFrom(CDtuDevice& device, const std::string& path) {
    device.LogText("开始读取配置文件...");
    if (const std::string problem = LoadParamBlock(device.Params(), path); !problem.empty()) {
        device.LogText(std::string(kLoadFailedLine) + "(" + path + "," + problem + ")...\n");
        return -1;
    }
    device.LogText("读取配置文件完成");
    Pages().OnTreeDoubleClick();
    return 0;
}

int CDtuDevice::SaveParamFile() {
    return SaveParamFileTo(*this, SettingsFilePath());
}

int CDtuDevice::LoadParamFile() {
    return LoadParamFileFrom(*this, SettingsFilePath());
}
