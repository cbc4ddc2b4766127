// quorvel-cli monitor and restart --monitor against the simulated DTU over a
// real pseudo-terminal: the start-up report of a restart with debug output on,
// with the server just written; --until, --for, --hex; Ctrl-C; the port gone.

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRig.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitWrongCommandLine = 2;
constexpr int kExitNotSeen = 3;
// Ctrl-C is expected to end the monitor with 130, which is 128 plus SIGINT's number.
constexpr int kExitStopped = 128 + SIGINT;
// Ample for the report (its last channel connects 3.3 s after the restart),
// short enough for a failing test not to drag on.
constexpr char kGenerousSeconds[] = "20";
// This is the line where --until stops in the restart test. The report lines after it must not
// appear.
constexpr char kServerLine[] = "[DBG] CH1 CONNECTED 10.20.30.40:5005";

// std::getline drops each '\n' and adds no empty line after a final newline. A '\r' would stay in
// the line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line "HH:MM:SS.mmm TEXT"; the texts without their times.
std::vector<std::string> TextsOf(const std::string& out) {
    // Minutes and seconds must be 00–59, with three digits of milliseconds and one space before
    // the text.
    static const std::regex timed(R"(^\d\d:[0-5]\d:[0-5]\d\.\d\d\d (.*)$)");
    std::vector<std::string> texts;
    for (const std::string& line : Lines(out)) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, timed)) << "not a timed line: " << line;
        // When a line does not match, the match is empty, so the whole line is kept and the
        // comparison shows it.
        texts.push_back(match.size() > 1 ? match[1].str() : line);
    }
    return texts;
}

// The simulator with debug output on and channel 1's server set by the CLI itself.
void WriteDebugAndServer(CliRig& rig) {
    // The CLI's own send command sets the device. The caller wraps this in
    // ASSERT_NO_FATAL_FAILURE, so a failed setting stops the test.
    const CliResult set =
        rig.Run(Args({rig.PortArgs(), {"send", "AT$DBGMODE=1#", "AT$SERVER1=TCP,10.20.30.40,5005#"}}));
    ASSERT_EQ(set.status, kExitOk) << set.err;
}

TEST(CliMonitor, RestartThenMonitorSeesTheServerJustWritten) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    ASSERT_NO_FATAL_FAILURE(WriteDebugAndServer(rig));
    const CliResult run = rig.Run(
        Args({rig.PortArgs(),
              {"restart", "--monitor", "--until", "CONNECTED 10.20.30.40", "--for", kGenerousSeconds}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> expected = {"[DBG] POWER ON, DTUSIM-1.0,QUORVEL SIMULATED DTU",
                                               "[DBG] SIM CARD READY",
                                               "[DBG] NETWORK REGISTERED, APN CMNET",
                                               "[DBG] SIGNAL CSQ 24",
                                               "[DBG] CH1 CONNECTING TCP 10.20.30.40:5005",
                                               kServerLine};
    EXPECT_EQ(TextsOf(run.out), expected) << "--until ends at the line that holds the text";
    // The restart command sent must appear in the stderr log.
    EXPECT_NE(run.err.find("CMD->AT$RESTART=1#\n"), std::string::npos) << run.err;
}

TEST(CliMonitor, HexShowsTheBytes) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    ASSERT_NO_FATAL_FAILURE(WriteDebugAndServer(rig));
    // With --hex each line is printed as spaced bytes, CR and LF included. --until "SIM CARD"
    // stops after the second line.
    const CliResult run =
        rig.Run(Args({rig.PortArgs(),
                      {"restart", "--monitor", "--hex", "--until", "SIM CARD", "--for", kGenerousSeconds}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> texts = TextsOf(run.out);
    ASSERT_EQ(texts.size(), 2u) << run.out;
    // "[DBG] POWER ON, ..." and its "\r\n".
    EXPECT_EQ(texts[0].rfind("5B 44 42 47 5D 20 50 4F 57 45 52 20 4F 4E 2C ", 0), 0u) << texts[0];
    EXPECT_TRUE(texts[0].ends_with(" 0D 0A")) << texts[0];
    EXPECT_EQ(texts[1], "5B 44 42 47 5D 20 53 49 4D 20 43 41 52 44 20 52 45 41 44 59 0D 0A");
}

TEST(CliMonitor, ForRunsOutBeforeUntilIsSeen) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    ASSERT_NO_FATAL_FAILURE(WriteDebugAndServer(rig));
    // The 1.5 s limit runs out long before "NEVER SAID" could appear, which gives status 3. The
    // lines read until then are still printed.
    const CliResult run =
        rig.Run(Args({rig.PortArgs(), {"restart", "--monitor", "--for", "1.5", "--until", "NEVER SAID"}}));
    EXPECT_EQ(run.status, kExitNotSeen) << run.err;
    const std::vector<std::string> texts = TextsOf(run.out);
    ASSERT_FALSE(texts.empty()) << "what came before the time ran out is printed";
    EXPECT_EQ(texts[0].rfind("[DBG] POWER ON", 0), 0u);
}

TEST(CliMonitor, ForAloneEndsWellAndSendsNothing) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    // --for without --until ends with status 0 even though nothing was awaited. No handshake runs
    // and the simulator receives no command.
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"monitor", "--for", "0.5"}}));
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find("请将模块上电"), std::string::npos) << "no handshake\n" << run.err;
    EXPECT_EQ(rig.Received({}), std::vector<std::string>{});
}

TEST(CliMonitor, CtrlCExitsWith130) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"monitor"}}), "打开成功");
    EXPECT_EQ(run.status, kExitStopped) << run.err;
}

TEST(CliMonitor, ThePortGoingAwayExitsWith1AndOne005Line) {
    CliRig rig;
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {}));
    bool stopped = false;
    // The simulator ends (its terminal goes away) once the monitor has opened the port.
    const auto stopSimOnceOpen = [&](const CliResult& sofar) {
        if (!stopped && sofar.err.find("打开成功") != std::string::npos) {
            stopped = true;
            rig.sim.Stop();
        }
        return false;
    };
    const CliResult run =
        RunProgram(QUORVEL_CLI, Args({{"--config", rig.ConfigPath()}, rig.PortArgs(), {"monitor"}}),
                   stopSimOnceOpen, kCliRunLimitMs);
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    // The unplug message must appear exactly once, not once per place that notices it.
    EXPECT_EQ(Occurrences(run.err, "错误[005]:串口连接已断开...\n"), 1u) << run.err;
}

TEST(CliMonitor, ThePortGoingAwayDuringTheRestartIsSaidOnce) {
    CliRig rig;
    // The simulator closes its terminal about a second after the restart command.
    ASSERT_NO_FATAL_FAILURE(StartSim(rig.sim, {"--unplug-after", "1"}));
    const CliResult run = rig.Run(Args({rig.PortArgs(), {"restart", "--monitor"}}));
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    EXPECT_EQ(Occurrences(run.err, "错误[005]:串口连接已断开...\n"), 1u) << run.err;
}

TEST(CliMonitor, WrongCommandLines) {
    struct Case {
        std::vector<std::string> words;
        const char* said;  // in the one-line message
    };
    // --for needs a positive number and --until a non-empty value. Under restart, --hex and --for
    // need --monitor, and monitor itself takes no --monitor.
    const std::vector<Case> cases = {
        {{"monitor", "--for", "0"}, "--for"},     {{"monitor", "--for", "abc"}, "--for"},
        {{"monitor", "--for", "-1"}, "--for"},    {{"monitor", "--until", ""}, "--until"},
        {{"monitor", "--until"}, "--until"},      {{"restart", "--hex"}, "--monitor"},
        {{"restart", "--for", "5"}, "--monitor"}, {{"monitor", "--monitor"}, "--monitor"},
    };
    CliRig rig;
    for (const Case& c : cases) {
        // Every case expects status 2, a single line on stderr and the offending option named in
        // it.
        const CliResult run = rig.Run(Args({{"--port", "/dev/null"}, c.words}));
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(run.status, kExitWrongCommandLine) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

}  // namespace
