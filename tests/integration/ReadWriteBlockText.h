#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "params/DtuParams.h"
#include "platform/CodePage.h"

// The parameter block as "field=value" lines (texts decoded from the device
// code page, flags as their character or "\0"), so that a failed comparison
// names every field that differs.

namespace block_text {

template <size_t N>
void Text(std::string& out, const std::string& name, const char (&field)[N]) {
    out += name + "=" + DeviceToUtf8(std::string_view(field, strnlen(field, N))) + "\n";
}

inline void Flag(std::string& out, const std::string& name, char flag) {
    out += name + "=" + (flag ? std::string(1, flag) : std::string("\\0")) + "\n";
}

}  // namespace block_text

// Every field, every entry of the tables (also those behind collectCount).
inline std::string DescribeBlock(const DtuParams& p) {
    using block_text::Flag;
    using block_text::Text;
    std::string out;
    Text(out, "uartBaud", p.uartBaud);
    Text(out, "uartFlowControl", p.uartFlowControl);
    Text(out, "uartDataBits", p.uartDataBits);
    Text(out, "uartParity", p.uartParity);
    Text(out, "uartStopBits", p.uartStopBits);
    Text(out, "channelProtocol", p.channelProtocol);
    Text(out, "apn", p.apn);
    Text(out, "apnUser", p.apnUser);
    Text(out, "apnPassword", p.apnPassword);
    Text(out, "channel1Address", p.channel1Address);
    Text(out, "channel1Port", p.channel1Port);
    Text(out, "dtuId", p.dtuId);
    Flag(out, "dtuIdHex", p.dtuIdHex);
    Text(out, "heartbeatInterval", p.heartbeatInterval);
    Text(out, "heartbeatContent", p.heartbeatContent);
    Flag(out, "heartbeatHex", p.heartbeatHex);
    Text(out, "dtuPhone", p.dtuPhone);
    Text(out, "packetInterval", p.packetInterval);
    Text(out, "debugMode", p.debugMode);
    Text(out, "workMode", p.workMode);
    Text(out, "reconnectInterval", p.reconnectInterval);
    for (size_t i = 0; i < kSmsAuthNumbers; ++i)
        Text(out, "smsAuthNumbers[" + std::to_string(i) + "]", p.smsAuthNumbers[i]);
    Text(out, "smsPassword", p.smsPassword);
    Flag(out, "smsAuthEnabled", p.smsAuthEnabled);
    for (size_t i = 0; i < kExtraChannels; ++i) {
        const std::string name = "channels[" + std::to_string(i) + "].";
        out += name + "enabled=" + std::to_string(p.channels[i].enabled) + "\n";
        Text(out, name + "address", p.channels[i].address);
        Text(out, name + "port", p.channels[i].port);
    }
    Text(out, "reportInterval", p.reportInterval);
    Text(out, "collectInterval", p.collectInterval);
    out += "collectCount=" + std::to_string(p.collectCount) + "\n";
    for (size_t i = 0; i < kCollectCmdSlots; ++i) {
        const std::string name = "collectCmds[" + std::to_string(i) + "].";
        const CollectCmd& cmd = p.collectCmds[i];
        Text(out, name + "deviceAddress", cmd.deviceAddress);
        Text(out, name + "functionCode", cmd.functionCode);
        Text(out, name + "registerAddress", cmd.registerAddress);
        Text(out, name + "registerCount", cmd.registerCount);
        Text(out, name + "preamble", cmd.preamble);
        Text(out, name + "preambleType", cmd.preambleType);
    }
    return out;
}

// The lines of DescribeBlock that differ, as "expected | actual" pairs.
inline std::string BlockDifferences(const DtuParams& expected, const DtuParams& actual) {
    std::istringstream want(DescribeBlock(expected));
    std::istringstream got(DescribeBlock(actual));
    std::string differences;
    for (std::string a, b; std::getline(want, a) && std::getline(got, b);) {
        if (a != b) differences += "  expected " + a + " | actual " + b + "\n";
    }
    return differences;
}

// Field by field, then byte by byte: a text decodes the same with different
// bytes behind its terminator, or with bytes the code page cannot decode.
inline void ExpectSameBlock(const DtuParams& expected, const DtuParams& actual, const std::string& label) {
    const std::string differences = BlockDifferences(expected, actual);
    EXPECT_TRUE(differences.empty()) << label << ": fields differ\n" << differences;
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << label << ": the blocks' bytes differ";
}
