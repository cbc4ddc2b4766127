// quorvel-cli modbus against the reference meter (libmodbus's slave) on a
// pseudo-terminal: output, exit statuses, and the line settings it applies.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/cli/JsonReader.h"
#include "tests/cli/ParameterSetLines.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/GbkText.h"
#include "tests/support/ModbusMeter.h"

namespace {

// Each run of the CLI gets up to 60 s before it is cut off.
constexpr int kRunLimitMs = 60'000;
const std::vector<std::string> kLine = {"--line", "9600,8,N,1"};

// The parameter set with its collection commands replaced by `commands`
// (slave, function, register, count), all of them counted.
std::vector<std::string> SetWithCommands(const std::vector<std::vector<std::string>>& commands) {
    // Every collection command and the old command count are dropped from the full set, so the
    // appended lines are the only ones. Each command is numbered from 1, and each inner vector
    // must hold at least four entries. For example, {"1","03","010","2"} becomes AT_COLL_CMDNUM=1,
    // AT_MDBCMD1_ADDR=1, _FUNC=03, _REGADDR=010, _REGNUM=2, then TOKENTYPE=0 and an empty TOKEN.
    std::vector<std::string> lines;
    for (const std::string& line : FullParameterSet()) {
        if (line.starts_with("AT_MDBCMD") || line.starts_with("AT_COLL_CMDNUM")) continue;
        lines.push_back(line);
    }
    lines.push_back("AT_COLL_CMDNUM=" + std::to_string(commands.size()));
    const char* keys[] = {"ADDR", "FUNC", "REGADDR", "REGNUM"};
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string prefix = "AT_MDBCMD" + std::to_string(i + 1) + "_";
        for (size_t k = 0; k < 4; ++k) lines.push_back(prefix + keys[k] + "=" + commands[i][k]);
        lines.push_back(prefix + "TOKENTYPE=0");
        lines.push_back(prefix + "TOKEN=");
    }
    return lines;
}

// The output with each "(N ms)" made "(ms)": the time varies from run to run.
std::string WithoutTimes(const std::string& text) {
    // Only a parenthesised run of digits followed by " ms" is replaced, so values and other text
    // stay as printed.
    return std::regex_replace(text, std::regex(R"(\(\d+ ms\))"), "(ms)");
}

class CliModbusTest : public ::testing::Test {
protected:
    // If the meter did not start, the fatal assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(meter.Ok()); }

    void WriteConfig(const std::vector<std::string>& atLines) {
        // The file holds only a [PC] section naming the meter's port, plus whatever set lines are
        // passed. It is written with CRLF endings, GBK-encoded, in binary mode so the line endings
        // reach the file as written.
        std::string text = "[PC]\r\nCOM=" + meter.SlavePath() + "\r\n";
        for (const std::string& line : atLines) text += line + "\r\n";
        std::ofstream(folder.Path("config.ini"), std::ios::binary) << Gbk(text);
    }

    CliResult Run(const std::vector<std::string>& args) {
        // The config path and "modbus" always come first, so each test passes only modbus options
        // and commands.
        std::vector<std::string> all = {"--config", folder.Path("config.ini"), "modbus"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(QUORVEL_CLI, all, "", kRunLimitMs);
    }

    ModbusMeter meter;
    TempFolder folder;
};

// Each command is 12 hex digits: slave, function, start register, count. "010300140001" reads one
// register at 0x0014, and the meter answers exception 02. That one line makes the status 3, yet
// the other three commands still print their values.
TEST_F(CliModbusTest, OneLinePerCommandAndExitThreeForAnException) {
    WriteConfig({});
    const CliResult run =
        Run({"--line", "9600,8,N,1", "010300030003", "01010000000A", "010300140001", "010200000008"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(WithoutTimes(run.out),
              "010300030003: 1003 1004 65534 (ms)\n"
              "01010000000A: 1 0 1 1 0 0 0 0 1 0 (ms)\n"
              "010300140001: 异常 02 非法数据地址 (ms)\n"
              "010200000008: 0 1 0 0 0 0 0 1 (ms)\n");
}

TEST_F(CliModbusTest, ExitZeroWhenEveryCommandGotValues) {
    WriteConfig({});
    // After "--" only commands follow. A lowercase command is echoed in uppercase: "0103000a0001"
    // is printed as "0103000A0001".
    const CliResult run = Run({"--line=9600,8,N,1", "--", "010400000002", "0103000a0001"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTimes(run.out), "010400000002: 2000 2001 (ms)\n0103000A0001: 1010 (ms)\n");
}

TEST_F(CliModbusTest, ASilentMeterIsNoAnswer) {
    WriteConfig({});
    meter.silent = true;
    // With a 200 ms timeout, the silent meter's command prints "无应答" with the measured time, and
    // the status is 3.
    const CliResult run = Run({"--line", "9600,8,N,1", "--timeout", "200", "010300000001"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(010300000001: 无应答 \((\d+) ms\)\n)"))) << run.out;
}

TEST_F(CliModbusTest, JsonArrayOfResults) {
    WriteConfig({});
    meter.silent = false;
    const CliResult run = Run({"--json", "--line", "9600,8,N,1", "010300000002", "0103FFFF0001"});
    EXPECT_EQ(run.status, 3) << run.err;
    JsonValue json;
    std::string error;
    // Two commands give a two-element array: one with values, one with an exception. That
    // exception makes the status 3.
    ASSERT_TRUE(ParseJson(run.out, json, error)) << error << "\n" << run.out;
    ASSERT_EQ(json.kind, JsonValue::Kind::Array);
    ASSERT_EQ(json.items.size(), 2u);

    const JsonValue& values = json.items[0];
    EXPECT_EQ(values.keys, (std::vector<std::string>{"command", "slave", "function", "start", "count",
                                                     "request", "answer", "ms", "values"}));
    EXPECT_EQ(values.Member("command")->text, "010300000002");
    EXPECT_EQ(values.Member("function")->number, 3);
    EXPECT_EQ(values.Member("count")->number, 2);
    // The request is the whole frame sent, in spaced hex.
    EXPECT_EQ(values.Member("request")->text, "01 03 00 00 00 02 C4 0B");
    // Only the first seven bytes of the answer are compared, the first 20 characters. 03 E8 and 03
    // E9 are the two values 1000 and 1001.
    EXPECT_EQ(values.Member("answer")->text.substr(0, 20), "01 03 04 03 E8 03 E9");
    ASSERT_EQ(values.Member("values")->items.size(), 2u);
    EXPECT_EQ(values.Member("values")->items[1].number, 1001);

    const JsonValue& exception = json.items[1];
    // "0103FFFF0001" starts at 0xFFFF, which is reported as 65535 and answered with exception 2.
    EXPECT_EQ(exception.Member("start")->number, 65535);
    const JsonValue* failure = exception.Member("error");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->keys, (std::vector<std::string>{"kind", "code", "text"}));
    EXPECT_EQ(failure->Member("kind")->text, "exception");
    EXPECT_EQ(failure->Member("code")->number, 2);
    EXPECT_EQ(failure->Member("text")->text, "非法数据地址");
}

// The set's serial group is the meter's line: its speed and parity reach the
// terminal (a pseudo-terminal keeps the speed and the parity check, not the parity).
TEST_F(CliModbusTest, FromParamsChecksTheSetsCommandsOnItsLine) {
    // The set's register "010" is read as decimal 10 and printed as 000A, and function "4" becomes
    // 04. So the first command prints as 0103000A0002.
    WriteConfig(SetWithCommands({{"1", "03", "010", "2"}, {"1", "4", "0", "1"}}));
    const CliResult run = Run({"--from-params"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTimes(run.out), "0103000A0002: 1010 1011 (ms)\n010400000001: 2000 (ms)\n");

    // The terminal is reopened after the run to read the settings the CLI left on it. O_NOCTTY
    // keeps it from becoming the test's controlling terminal.
    const int observer = open(meter.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    close(observer);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B19200));  // AT_UART_BAUD=19200
    EXPECT_NE(tio.c_iflag & INPCK, 0u);                          // AT_UART_PARITY=EVEN
}

TEST_F(CliModbusTest, AWritingFunctionSendsNothing) {
    // The set's second command uses function 16. Every case below reuses this config, so cases
    // without --line take their line from the set.
    WriteConfig(SetWithCommands({{"1", "03", "0", "1"}, {"1", "16", "0", "1"}}));
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"the set's function 16", {"--from-params"}},
        {"function 05", {"--line", "9600,8,N,1", "010300000001", "010500000001"}},
        {"function 06", {"010600000001"}},
        {"function 0F", {"010F00000001"}},
        {"function 10", {"011000000001"}},
    };
    // Each case must be refused with status 2, print nothing on stdout and say "nothing is sent".
    for (const auto& c : cases) {
        const CliResult run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find("nothing is sent"), std::string::npos) << c.name << ": " << run.err;
    }
    // The whole list is checked before the first frame goes out, so even the leading function 03
    // commands never reach the meter.
    EXPECT_EQ(meter.answered, 0) << "not even the reading commands before them went out";
}

TEST_F(CliModbusTest, WrongCommandLines) {
    WriteConfig({});
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "modbus needs --from-params or at least one command"},
        {{"--from-params", "010300000001"}, "not both"},
        {{"0103000A00"}, "12 hexadecimal digits"},
        {{"--line", "9600,9,N,1", "010300000001"}, "--line"},
        {{"--line", "9600,8,X,1", "010300000001"}, "--line"},
        {{"--line", "0,8,N,1", "010300000001"}, "--line"},
        {{"--line", "9600,8,N", "010300000001"}, "--line"},
        {{"--timeout", "0", "010300000001"}, "--timeout"},
        {{"--timeout", "1s", "010300000001"}, "--timeout"},
        {{"010300000001", "--timeout"}, "needs a value"},
        {{"--json=1", "010300000001"}, "takes no value"},
        {{"--verbose", "010300000001"}, "unknown option for modbus: --verbose"},
        {{"--baud", "9600", "010300000001"}, "--baud"},
    };
    // Each message must name its fault and fit on exactly one line of stderr.
    for (const auto& c : cases) {
        const CliResult run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(meter.answered, 0);
}

TEST_F(CliModbusTest, ExitOneWhenThePortCannotBeOpened) {
    WriteConfig({});
    // The port is a path in the empty temp folder, so opening it fails: status 1, not the
    // command-line status 2.
    const CliResult run =
        Run({"--port", folder.Path("no-such-port"), "--line", "9600,8,N,1", "010300000001"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
}

TEST_F(CliModbusTest, ExitOneWhenTheSetCannotBeLoaded) {
    WriteConfig({});  // no section AT: neither commands nor a line
    // Without --line and without an AT section, no line settings can be found. The command itself
    // is well formed, so this gives status 1.
    const CliResult run = Run({"010300000001"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
