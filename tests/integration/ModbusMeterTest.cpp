// The Modbus master against the reference meter (libmodbus's slave) over a
// real pseudo-terminal and the termios line.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/ModbusMaster.h"
#include "platform/Clock.h"
#include "platform/posix/TermiosLine.h"
#include "tests/support/ModbusMeter.h"

namespace {

// The line is declared before the master, so it is already built when the master takes a reference
// to it. SetUp opens that line on the meter's slave path at 9600 baud, 8 data bits, no parity and
// 1 stop bit.
class ModbusMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(meter.Ok());
        ASSERT_TRUE(OpenMeterLine(*line, meter.SlavePath(), kLine));
    }

    // A command that does not parse, or a failed check, fails the test; the result is still
    // returned so each test can inspect its outcome.
    ModbusResult Check(const char* command) {
        ModbusRequest request;
        EXPECT_TRUE(ParseModbusCommand(command, request)) << command;
        ModbusResult result;
        const Result checked = master.Check(request, result);
        EXPECT_TRUE(checked) << command << ": " << checked.message();
        return result;
    }

    static constexpr MeterLine kLine{9600, {8, 'N', 1}};
    ModbusMeter meter;
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
    ModbusMaster master{*line, SystemClock(), kLine};
};

// Each command is the slave address, function, start and count in hex: "010300030003" reads 3
// holding registers from address 3 of slave 1. Coils and discrete inputs come back as one 0 or 1
// per bit.
TEST_F(ModbusMeterTest, ReadsValuesOfEachReadingFunction) {
    const struct {
        const char* command;
        std::vector<uint16_t> values;
    } cases[] = {
        {"010300030003", {1003, 1004, 0xFFFE}},
        {"010400080002", {2008, 2009}},
        {"01010000000A", {1, 0, 1, 1, 0, 0, 0, 0, 1, 0}},
        {"010200000008", {0, 1, 0, 0, 0, 0, 0, 1}},
        {"010300130001", {1019}},
    };
    for (const auto& c : cases) {
        const ModbusResult result = Check(c.command);
        EXPECT_EQ(result.outcome, ModbusOutcome::kValues) << c.command << ": " << result.text;
        EXPECT_EQ(result.values, c.values) << c.command;
    }
}

// Each exception must carry the meter's code along with its text.
TEST_F(ModbusMeterTest, ReportsTheMetersExceptions) {
    const struct {
        const char* command;
        uint8_t code;
        const char* name;
    } cases[] = {
        {"010300140001", 2, "非法数据地址"},  // past the last holding register
        {"010400000010", 2, "非法数据地址"},  // 16 input registers from 0: the meter has 10
        {"0103000007D0", 3, "非法数据值"},    // 2000 registers: more than a request may ask for
        {"0101000007D1", 3, "非法数据值"},    // 2001 coils
    };
    for (const auto& c : cases) {
        const ModbusResult result = Check(c.command);
        EXPECT_EQ(result.outcome, ModbusOutcome::kException) << c.command << ": " << result.text;
        EXPECT_EQ(result.exceptionCode, c.code) << c.command;
        EXPECT_EQ(result.text, c.name) << c.command;
    }
}

TEST_F(ModbusMeterTest, ASilentMeterIsNoAnswerAndTheNextCommandWorks) {
    // The meter stays silent, so the master's 300 ms answer timeout expires and the result reports
    // at least that many milliseconds.
    master.answerTimeoutMs = 300;
    meter.silent = true;
    const ModbusResult silent = Check("010300000001");
    EXPECT_EQ(silent.outcome, ModbusOutcome::kNoAnswer);
    EXPECT_GE(silent.ms, 300u);
    meter.silent = false;
    // Once the meter speaks again, the next request reads register 0 as 1000, so the timeout
    // leaves nothing behind that breaks the next exchange.
    const ModbusResult next = Check("010300000001");
    EXPECT_EQ(next.outcome, ModbusOutcome::kValues) << next.text;
    EXPECT_EQ(next.values, std::vector<uint16_t>{1000});
}

}  // namespace
