#pragma once

#include <string_view>

#include "params/DtuParams.h"
#include "platform/FixedText.h"

// Blocks the reader, writer and parameter file tests start from.

inline constexpr char kHeartbeatGbk[] = "\xD0\xC4\xCC\xF8";  // "心跳"

inline void SetCollectCmd(CollectCmd& cmd, std::string_view address, std::string_view function,
                          std::string_view registerAddress, std::string_view count, std::string_view type,
                          std::string_view preamble) {
    CopyText(cmd.deviceAddress, address);
    CopyText(cmd.functionCode, function);
    CopyText(cmd.registerAddress, registerAddress);
    CopyText(cmd.registerCount, count);
    CopyText(cmd.preambleType, type);
    CopyText(cmd.preamble, preamble);
}

// Values other than the defaults in every group, with one authorised number,
// no collection commands and no extra channels: each test adds those, and
// changes the few values its case turns on.
inline DtuParams NonDefaultBlock() {
    DtuParams p{};
    CopyText(p.uartBaud, "115200");
    CopyText(p.uartFlowControl, "ON");
    CopyText(p.uartDataBits, "7");
    CopyText(p.uartParity, "EVEN");
    CopyText(p.uartStopBits, "2");
    CopyText(p.packetInterval, "250");
    CopyText(p.apn, "UNINET");
    CopyText(p.apnUser, "user1");
    CopyText(p.apnPassword, "secret");
    CopyText(p.smsAuthNumbers[0], "13900000001");
    p.smsAuthEnabled = '1';
    CopyText(p.smsPassword, "123456");
    CopyText(p.dtuId, "ABCDEF");
    p.dtuIdHex = '1';
    CopyText(p.debugMode, "ON");
    CopyText(p.heartbeatInterval, "120");
    CopyText(p.heartbeatContent, kHeartbeatGbk);
    p.heartbeatHex = '0';
    CopyText(p.reconnectInterval, "30");
    CopyText(p.workMode, "SR");
    CopyText(p.dtuPhone, "13700000000");
    CopyText(p.collectInterval, "5");
    CopyText(p.reportInterval, "120");
    CopyText(p.channelProtocol, "UDP");
    CopyText(p.channel1Address, "example.org");
    CopyText(p.channel1Port, "7000");
    return p;
}
