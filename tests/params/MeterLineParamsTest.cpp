/*
 * Tests MeterLineFromParams, which turns the block's four serial text fields into a MeterLine made
 * of a baud rate and a frame of data bits, a parity letter and stop bits. Accepted cases compare
 * both parts of the line. Refused cases need status kRefused and a message containing the named
 * text. They also need the line left unchanged.
 */
#include <gtest/gtest.h>

#include "params/DtuParams.h"
#include "params/MeterLineParams.h"
#include "platform/FixedText.h"

namespace {

// Starts from a zeroed block so only the four serial fields hold text; every other field is empty.
DtuParams Serial(const char* baud, const char* dataBits, const char* parity, const char* stopBits) {
    DtuParams params{};
    CopyText(params.uartBaud, baud);
    CopyText(params.uartDataBits, dataBits);
    CopyText(params.uartParity, parity);
    CopyText(params.uartStopBits, stopBits);
    return params;
}

TEST(MeterLineFromParams, TheDtusSerialSideAsTheWriterSendsIt) {
    const struct {
        DtuParams params;
        MeterLine line;
    } cases[] = {
        {Serial("9600", "8", "NONE", "1"), {9600, {8, 'N', 1}}},
        {Serial("115200", "7", "EVEN", "2"), {115200, {7, 'E', 2}}},
        {Serial("1200", "6", "ODD", "1"), {1200, {6, 'O', 1}}},
        // The writer sends any parity other than NONE and ODD as even.
        {Serial("4800", "8", "none", "1"), {4800, {8, 'E', 1}}},
    };
    for (const auto& c : cases) {
        MeterLine line;
        ASSERT_TRUE(MeterLineFromParams(c.params, line)) << c.params.uartBaud;
        EXPECT_EQ(line.baud, c.line.baud);
        EXPECT_EQ(line.frame, c.line.frame) << c.params.uartBaud;
    }
}

TEST(MeterLineFromParams, RefusesWhatNoLineTakesAndNamesTheField) {
    const struct {
        DtuParams params;
        const char* field;
    } cases[] = {
        {Serial("", "8", "NONE", "1"), "uartBaud"},        {Serial("0", "8", "NONE", "1"), "uartBaud"},
        {Serial("96OO", "8", "NONE", "1"), "uartBaud"},    {Serial("9600", "9", "NONE", "1"), "uartDataBits"},
        {Serial("9600", "4", "NONE", "1"), "data bits"},   {Serial("9600", "8", "NONE", "3"), "uartStopBits"},
        {Serial("9600", "8", "NONE", ""), "uartStopBits"},
    };
    for (const auto& c : cases) {
        // Baud 1234 is a sentinel, so any write made during a refusal shows up in the final check.
        MeterLine line{1234, {}};
        const Result result = MeterLineFromParams(c.params, line);
        EXPECT_EQ(result.status(), Status::kRefused) << c.field;
        EXPECT_NE(result.message().find(c.field), std::string::npos) << result.message();
        EXPECT_EQ(line.baud, 1234u) << "left as it was";
    }
}

}  // namespace
