#include "cli/ParamsJson.h"

#include <cstdio>
#include <string_view>

#include "params/DtuParams.h"
#include "params/ParamDiff.h"
#include "platform/CodePage.h"
#include "platform/ControlChars.h"
#include "platform/FixedText.h"

namespace {

// Builds the object member by member, separating them with commas.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out(out) { out += '{'; }
    ~JsonObject() { out += '}'; }

    void Key(std::string_view key) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
    }
    template <size_t N>
    void Text(std::string_view key, const char (&field)[N], bool secret = false) {
        Key(key);
        const std::string utf8 = DeviceToUtf8(FieldText(field));
        AppendJsonString(out, secret ? MaskedText(utf8) : utf8);
    }
    // A flag holds whatever byte the device sent: decoded like the texts, so
    // that a byte outside ASCII cannot make the output invalid UTF-8.
    void Flag(std::string_view key, char flag) {
        Key(key);
        AppendJsonString(out, flag ? DeviceToUtf8(std::string_view(&flag, 1)) : std::string());
    }
    void Number(std::string_view key, long value) {
        Key(key);
        out += std::to_string(value);
    }
    // An array of `count` items, item `i` appended to the output by `appendItem(i)`.
    template <typename AppendItem>
    void Array(std::string_view key, size_t count, AppendItem appendItem) {
        Key(key);
        out += '[';
        for (size_t i = 0; i < count; ++i) {
            if (i) out += ',';
            appendItem(i);
        }
        out += ']';
    }

private:
    std::string& out;
    bool first = true;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
    // Text from outside (a port's name, a USB adapter's own strings) may hold
    // bytes that are not UTF-8; JSON is UTF-8 only.
    const std::string text = ValidUtf8(utf8);
    out += '"';
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        unsigned char code = 0;
        // Control characters, C1 as well as C0 (which JSON requires), are
        // escaped: the output may be read on a terminal.
        if (const size_t length = ControlCharAt(text, pos, code)) {
            char escape[sizeof "\\u00ff"];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
            pos += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string ParamsToJson(const DtuParams& p, bool showSecrets) {
    std::string out;
    {
        JsonObject o(out);
        o.Text("uartBaud", p.uartBaud);
        o.Text("uartFlowControl", p.uartFlowControl);
        o.Text("uartDataBits", p.uartDataBits);
        o.Text("uartParity", p.uartParity);
        o.Text("uartStopBits", p.uartStopBits);
        o.Text("channelProtocol", p.channelProtocol);
        o.Text("apn", p.apn);
        o.Text("apnUser", p.apnUser);
        o.Text("apnPassword", p.apnPassword, !showSecrets);
        o.Text("channel1Address", p.channel1Address);
        o.Text("channel1Port", p.channel1Port);
        o.Text("dtuId", p.dtuId);
        o.Flag("dtuIdHex", p.dtuIdHex);
        o.Text("heartbeatInterval", p.heartbeatInterval);
        o.Text("heartbeatContent", p.heartbeatContent);
        o.Flag("heartbeatHex", p.heartbeatHex);
        o.Text("dtuPhone", p.dtuPhone);
        o.Text("packetInterval", p.packetInterval);
        o.Text("debugMode", p.debugMode);
        o.Text("workMode", p.workMode);
        o.Text("reconnectInterval", p.reconnectInterval);
        o.Array("smsAuthNumbers", kSmsAuthNumbers,
                [&](size_t i) { AppendJsonString(out, DeviceToUtf8(FieldText(p.smsAuthNumbers[i]))); });
        o.Text("smsPassword", p.smsPassword, !showSecrets);
        o.Flag("smsAuthEnabled", p.smsAuthEnabled);
        o.Array("channels", kExtraChannels, [&](size_t i) {
            JsonObject channel(out);
            channel.Number("enabled", p.channels[i].enabled);
            channel.Text("address", p.channels[i].address);
            channel.Text("port", p.channels[i].port);
        });
        o.Text("reportInterval", p.reportInterval);
        o.Text("collectInterval", p.collectInterval);
        o.Number("collectCount", p.collectCount);
        o.Array("collectCmds", ValidCollectCount(p), [&](size_t i) {
            const CollectCmd& cmd = p.collectCmds[i];
            JsonObject entry(out);
            entry.Text("deviceAddress", cmd.deviceAddress);
            entry.Text("functionCode", cmd.functionCode);
            entry.Text("registerAddress", cmd.registerAddress);
            entry.Text("registerCount", cmd.registerCount);
            entry.Text("preamble", cmd.preamble);
            entry.Text("preambleType", cmd.preambleType);
        });
    }
    return out;
}
