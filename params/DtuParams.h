#pragma once

#include <cstddef>
#include <cstdint>

// The DTU's whole configuration as the pages show it and the parameter file
// stores it. Text fields are NUL-terminated bytes in the device code page with
// the capacities below (terminator included); flag fields are one ASCII digit
// with no terminator. Plain record: no constructor, so the program-wide block
// is zero before anything runs.

constexpr size_t kCollectCmdSlots = 16;
constexpr size_t kExtraChannels = 4;   // data channels 2 to 5
constexpr int kFirstExtraChannel = 2;  // the number of the channel in channels[0]
constexpr size_t kSmsAuthNumbers = 5;

struct DataChannel {
    int32_t enabled;    // 1 in use, 0 not; set only by the device reader and writer
    char address[128];  // server host name or IP address
    char port[32];      // decimal
};

struct CollectCmd {
    char deviceAddress[4];    // decimal, 0..255
    char functionCode[4];     // decimal, 00..127
    char registerAddress[6];  // decimal, 0..65535
    char registerCount[6];    // decimal, 0..65535
    char preamble[65];        // string or hexadecimal digits
    char preambleType[6];     // '0' string, '1' hexadecimal
};

struct DtuParams {
    char uartBaud[32];
    char uartFlowControl[32];
    char uartDataBits[4];
    char uartParity[32];
    char uartStopBits[32];
    char channelProtocol[32];
    char apn[32];
    char apnUser[64];
    char apnPassword[64];
    char channel1Address[128];
    char channel1Port[32];
    char dtuId[64];
    char dtuIdHex;
    char heartbeatInterval[32];
    char heartbeatContent[64];
    char heartbeatHex;
    char dtuPhone[64];
    char packetInterval[32];
    char debugMode[32];
    char workMode[32];
    char reconnectInterval[32];
    char smsAuthNumbers[kSmsAuthNumbers][32];
    char smsPassword[7];
    char smsAuthEnabled;
    DataChannel channels[kExtraChannels];
    char reportInterval[16];
    char collectInterval[16];
    int8_t collectCount;
    CollectCmd collectCmds[kCollectCmdSlots];
};

// The program-wide block. Zero at start; ProgramDevice applies the defaults once.
extern DtuParams g_params;

// Sets the defaults of a fresh device (fields without one stay as they are).
void ApplyParamDefaults(DtuParams& params);

// Clears every byte of the block.
void ClearParams(DtuParams& params);

// The number of meaningful entries of collectCmds: collectCount limited to 0..16.
size_t ValidCollectCount(const DtuParams& params);
