/*
 * Tests the mappings between the block's text values and the single characters or numbers the
 * device uses. It also tests DecimalValue, the defaults of a fresh block, ClearParams and the
 * clamping of collectCount. Each table of cases feeds a loop that puts the input into the failure
 * message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "params/DtuParams.h"
#include "params/ParamCodes.h"
#include "platform/FixedText.h"

namespace {

// The two directions are not symmetric. On reading, only '0' gives NONE and '2' gives EVEN; every
// other character, including NUL, reads as ODD. On writing, only exact "NONE" and "ODD" give '0'
// and '1', and anything else, including "" and lower case, gives '2'.
TEST(ParamCodes, ParityBothWays) {
    const struct {
        char digit;
        const char* text;
    } reads[] = {{'0', "NONE"}, {'1', "ODD"}, {'2', "EVEN"}, {'3', "ODD"}, {'9', "ODD"}, {'\0', "ODD"}};
    for (const auto& r : reads) EXPECT_STREQ(ParityFromDevice(r.digit), r.text) << "digit " << int(r.digit);

    const struct {
        const char* text;
        char digit;
    } writes[] = {{"NONE", '0'}, {"ODD", '1'}, {"EVEN", '2'}, {"", '2'}, {"none", '2'}, {"MARK", '2'}};
    for (const auto& w : writes) EXPECT_EQ(ParityToDevice(w.text), w.digit) << '"' << w.text << '"';
}

// Only the character '0' reads as OFF, and only the exact text "OFF" writes '0'. Flow control
// checks just the beginning of the text, so "OFFLINE" still gives 0.
TEST(ParamCodes, DebugAndFlowControl) {
    EXPECT_STREQ(DebugModeFromDevice('0'), "OFF");
    EXPECT_STREQ(DebugModeFromDevice('1'), "ON");
    EXPECT_STREQ(DebugModeFromDevice('7'), "ON");
    EXPECT_EQ(DebugModeToDevice("OFF"), '0');
    EXPECT_EQ(DebugModeToDevice("ON"), '1');
    EXPECT_EQ(DebugModeToDevice(""), '1') << "an empty debug mode writes 1";
    EXPECT_EQ(DebugModeToDevice("OFFX"), '1');

    EXPECT_EQ(FlowControlToDevice("OFF"), 0);
    EXPECT_EQ(FlowControlToDevice("OFFLINE"), 0) << "only the beginning counts";
    EXPECT_EQ(FlowControlToDevice("ON"), 1);
    EXPECT_EQ(FlowControlToDevice(""), 1);
}

// Unknown codes, including negative and large ones, read as an empty string rather than nullptr.
// Writing matches names exactly and case-sensitively, so "sr" and "SR " both give nullptr.
TEST(ParamCodes, WorkModeCodes) {
    const struct {
        int32_t code;
        const char* name;
    } reads[] = {{0, "NONE"}, {1, "HD"}, {3, "SR"}, {8, "RM"}, {9, "YN"}, {10, "RQ"}, {12, "MD"},
                 {2, ""},     {4, ""},   {7, ""},   {11, ""},  {13, ""},  {-1, ""},   {256, ""}};
    for (const auto& r : reads) EXPECT_STREQ(WorkModeFromDevice(r.code), r.name) << "code " << r.code;

    const struct {
        const char* name;
        const char* code;
    } writes[] = {{"NONE", "0"}, {"SR", "3"},  {"HD", "1"}, {"RM", "8"},
                  {"YN", "9"},   {"MD", "12"}, {"RQ", "10"}};
    for (const auto& w : writes) EXPECT_STREQ(WorkModeToDevice(w.name), w.code) << w.name;
    EXPECT_EQ(WorkModeToDevice(""), nullptr);
    EXPECT_EQ(WorkModeToDevice("sr"), nullptr);
    EXPECT_EQ(WorkModeToDevice("SR "), nullptr);
}

// A NUL flag goes out as '0'; '0' and '1' pass through unchanged.
TEST(ParamCodes, EmptyFlagGoesOutAsZero) {
    EXPECT_EQ(FlagForCommand('\0'), '0');
    EXPECT_EQ(FlagForCommand('1'), '1');
    EXPECT_EQ(FlagForCommand('0'), '0');
}

// Leading spaces are skipped and parsing stops at the first non-digit. A sign is accepted only
// when a digit follows it directly, and text with no digits gives 0. Out-of-range values clamp to
// INT_MAX or INT_MIN instead of wrapping.
TEST(ParamCodes, DecimalValue) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"16", 16},
        {"  16", 16},
        {"16x", 16},
        {"-1", -1},
        {"+7", 7},
        {"- 1", 0},
        {"300", 300},
        {"70000", 70000},
        {"03", 3},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
}

// Only the first authorised number gets a default; the rest stay empty, as do the extra channels.
// Each collection command stays all zero bytes.
TEST(DtuParamsBlock, DefaultsOfAFreshDevice) {
    DtuParams p{};
    ApplyParamDefaults(p);
    EXPECT_EQ(FieldText(p.uartBaud), "9600");
    EXPECT_EQ(FieldText(p.uartFlowControl), "OFF");
    EXPECT_EQ(FieldText(p.uartDataBits), "8");
    EXPECT_EQ(FieldText(p.uartParity), "NONE");
    EXPECT_EQ(FieldText(p.uartStopBits), "1");
    EXPECT_EQ(FieldText(p.channelProtocol), "TCP");
    EXPECT_EQ(FieldText(p.apn), "CMNET");
    EXPECT_EQ(FieldText(p.apnUser), "");
    EXPECT_EQ(FieldText(p.apnPassword), "");
    EXPECT_EQ(FieldText(p.channel1Address), "192.168.1.1");
    EXPECT_EQ(FieldText(p.channel1Port), "6000");
    EXPECT_EQ(FieldText(p.dtuId), "00000000001");
    EXPECT_EQ(p.dtuIdHex, '0');
    EXPECT_EQ(FieldText(p.heartbeatInterval), "300");
    EXPECT_EQ(FieldText(p.heartbeatContent), "@@");
    EXPECT_EQ(p.heartbeatHex, '0');
    EXPECT_EQ(FieldText(p.dtuPhone), "13812345678");
    EXPECT_EQ(FieldText(p.packetInterval), "100");
    EXPECT_EQ(FieldText(p.debugMode), "OFF");
    EXPECT_EQ(FieldText(p.workMode), "NONE");
    EXPECT_EQ(FieldText(p.reconnectInterval), "8");
    EXPECT_EQ(FieldText(p.smsAuthNumbers[0]), "13812345678");
    for (int i = 1; i < 5; ++i) EXPECT_EQ(FieldText(p.smsAuthNumbers[i]), "") << i;
    EXPECT_EQ(FieldText(p.smsPassword), "");
    EXPECT_EQ(p.smsAuthEnabled, '0');
    for (const DataChannel& c : p.channels) {
        EXPECT_EQ(c.enabled, 0);
        EXPECT_EQ(FieldText(c.address), "");
        EXPECT_EQ(FieldText(c.port), "");
    }
    EXPECT_EQ(FieldText(p.reportInterval), "60");
    EXPECT_EQ(FieldText(p.collectInterval), "2");
    EXPECT_EQ(p.collectCount, 0);
    const CollectCmd zero{};
    for (const CollectCmd& c : p.collectCmds) EXPECT_EQ(std::memcmp(&c, &zero, sizeof c), 0);
}

TEST(DtuParamsBlock, ClearZeroesEveryByte) {
    DtuParams p;
    // Filling with 0x5A first means any byte ClearParams skips would fail the comparison with a
    // zeroed block.
    std::memset(&p, 0x5A, sizeof p);
    ClearParams(p);
    const DtuParams zero{};
    EXPECT_EQ(std::memcmp(&p, &zero, sizeof p), 0);
}

// The count is clamped to 0..16: 17 and 127 give 16, while -1 and -128 give 0.
TEST(DtuParamsBlock, ValidCollectCountStaysWithinTheTable) {
    const struct {
        int8_t count;
        size_t valid;
    } cases[] = {{0, 0}, {1, 1}, {16, 16}, {17, 16}, {127, 16}, {-1, 0}, {-128, 0}};
    for (const auto& c : cases) {
        DtuParams p{};
        p.collectCount = c.count;
        EXPECT_EQ(ValidCollectCount(p), c.valid) << "count " << int(c.count);
    }
}

}  // namespace
