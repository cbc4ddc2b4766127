/*
 * Renders a DtuParams block as text with one "name=value" line per field, in a fixed order, so
 * that two renderings can be compared line by line. Escaped turns every byte outside printable
 * ASCII into a \xHH sequence. Lines builds the text: fixed character arrays go through Text,
 * single-character flags through Flag, and integers through Number. BlockText walks every field
 * and every entry of every table, including entries beyond collectCount and disabled channels.
 */
#include "tests/params/BlockText.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Bytes 0x20 to 0x7E are copied unchanged. Every other byte, including 0x7F, becomes four
// characters in upper-case hexadecimal; for example, the GBK byte 0xD0 becomes \xD0.
std::string Escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // This holds the four characters written by snprintf plus its terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

class Lines {
public:
    template <size_t N>
    void Text(const std::string& name, const char (&field)[N]) {
        out += name + "=" + Escaped(std::string_view(field, strnlen(field, N))) + "\n";
    }
    void Flag(const std::string& name, char flag) {
        // A NUL flag is shown as the two characters \0 rather than as the \x00 that Escaped would
        // produce.
        out += name + "=" + (flag == '\0' ? std::string("\\0") : Escaped(std::string_view(&flag, 1))) + "\n";
    }
    void Number(const std::string& name, int value) { out += name + "=" + std::to_string(value) + "\n"; }

    std::string out;
};

}  // namespace

std::string BlockText(const DtuParams& p) {
    Lines l;
    l.Text("uartBaud", p.uartBaud);
    l.Text("uartFlowControl", p.uartFlowControl);
    l.Text("uartDataBits", p.uartDataBits);
    l.Text("uartParity", p.uartParity);
    l.Text("uartStopBits", p.uartStopBits);
    l.Text("channelProtocol", p.channelProtocol);
    l.Text("apn", p.apn);
    l.Text("apnUser", p.apnUser);
    l.Text("apnPassword", p.apnPassword);
    l.Text("channel1Address", p.channel1Address);
    l.Text("channel1Port", p.channel1Port);
    l.Text("dtuId", p.dtuId);
    l.Flag("dtuIdHex", p.dtuIdHex);
    l.Text("heartbeatInterval", p.heartbeatInterval);
    l.Text("heartbeatContent", p.heartbeatContent);
    l.Flag("heartbeatHex", p.heartbeatHex);
    l.Text("dtuPhone", p.dtuPhone);
    l.Text("packetInterval", p.packetInterval);
    l.Text("debugMode", p.debugMode);
    l.Text("workMode", p.workMode);
    l.Text("reconnectInterval", p.reconnectInterval);
    // Every slot is listed whether or not it holds a number, so a stale entry still shows up in a
    // comparison.
    for (size_t i = 0; i < kSmsAuthNumbers; ++i)
        l.Text("smsAuthNumbers[" + std::to_string(i) + "]", p.smsAuthNumbers[i]);
    l.Text("smsPassword", p.smsPassword);
    l.Flag("smsAuthEnabled", p.smsAuthEnabled);
    for (size_t i = 0; i < kExtraChannels; ++i) {
        const std::string name = "channels[" + std::to_string(i) + "].";
        // enabled is an integer, not text, so it is printed through Number.
        l.Number(name + "enabled", p.channels[i].enabled);
        l.Text(name + "address", p.channels[i].address);
        l.Text(name + "port", p.channels[i].port);
    }
    l.Text("reportInterval", p.reportInterval);
    l.Text("collectInterval", p.collectInterval);
    l.Number("collectCount", p.collectCount);
    // The loop runs over all kCollectCmdSlots, not just collectCount, so entries behind the count
    // are rendered as well.
    for (size_t i = 0; i < kCollectCmdSlots; ++i) {
        const CollectCmd& c = p.collectCmds[i];
        const std::string name = "collectCmds[" + std::to_string(i) + "].";
        l.Text(name + "deviceAddress", c.deviceAddress);
        l.Text(name + "functionCode", c.functionCode);
        l.Text(name + "registerAddress", c.registerAddress);
        l.Text(name + "registerCount", c.registerCount);
        l.Text(name + "preamble", c.preamble);
        l.Text(name + "preambleType", c.preambleType);
    }
    return l.out;
}
