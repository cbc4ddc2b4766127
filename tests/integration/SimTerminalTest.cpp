// quorvel-dtusim as a program: its terminal, link, trace, store and unplug,
// seen from a bare POSIX client.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/integration/RawTerminal.h"
#include "tests/integration/SimFixture.h"

namespace {

// Bound for each answer, and for exits that follow soon after a command or a refused start.
constexpr int kAnswerTimeoutMs = 5000;
// Bound for the exit after an ending signal, which here must also take the link away.
constexpr int kExitWaitMs = 10000;
// The factory answer to "AT$UART?", compared byte for byte including its CRLF end.
const std::string kUartAnswer = "+UART:9600,8,0,1,0\r\n";

// readlink writes no terminator, so the string is built from the returned length n; any failure,
// such as a path that is no link, gives an empty string.
std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// lstat, not stat, so a link counts as present even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Each pass starts a fresh simulator, sends one signal and expects the exit status 128 plus the
// signal number (SIGTERM, 15, gives 143), with the link removed.
TEST(SimTerminal, PrintsItsTerminalLinksItAndCleansUpOnEveryEndingSignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signal));
        SimProcess sim;
        const std::string link = sim.Folder() + "/dtu";
        // A link that already exists, pointing elsewhere; the start must point it at the new
        // terminal instead.
        ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);  // a stale link is replaced
        ASSERT_NO_FATAL_FAILURE(StartSim(sim, {"--link", link}));
        // rfind at position 0 returns 0 only when the path begins with "/dev/pts/".
        EXPECT_EQ(sim.Path().rfind("/dev/pts/", 0), 0u) << sim.Path();
        EXPECT_EQ(LinkTarget(link), sim.Path());
        sim.Signal(signal);
        EXPECT_EQ(sim.WaitForExit(kExitWaitMs), 128 + signal);
        EXPECT_FALSE(Exists(link)) << "the link is removed at exit";
    }
}

// A regular file at the link path must make the start fail with status 1 and leave the file's text
// as it was.
TEST(SimTerminal, RefusesToReplaceAFileThatIsNotALink) {
    SimProcess sim;
    const std::string file = sim.Folder() + "/precious.txt";
    std::ofstream(file) << "keep me";
    std::string error;
    EXPECT_FALSE(sim.Start(QUORVEL_DTUSIM, {"--link", file}, error));
    EXPECT_EQ(sim.WaitForExit(kAnswerTimeoutMs), 1);
    std::string content;
    std::getline(std::ifstream(file), content);
    EXPECT_EQ(content, "keep me");
}

TEST(SimTerminal, HandshakeAndQueriesOverTheTerminal) {
    SimProcess sim;
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, {}));
    RawTerminal port;
    ASSERT_TRUE(port.Open(sim.Path()));
    // Three single handshake bytes 10 ms apart, after which the simulator must answer "+++".
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(port.Write("\xAA"));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(port.ReadUntil("+++", kAnswerTimeoutMs), "+++");
    EXPECT_EQ(port.Ask("AT$UART?"), kUartAnswer);
    EXPECT_EQ(port.Ask("AT$HBHEAD=\xD0\xC4\xCC\xF8,0#"), "OK\r\n");
    EXPECT_EQ(port.Ask("AT$HBHEAD?"), "+HBHEAD:\xD0\xC4\xCC\xF8,0\r\n");
    // The trace lags the answers, so the test waits until it holds three lines; the handshake
    // bytes never appear among them.
    ASSERT_TRUE(WaitUntil(kAnswerTimeoutMs, [&] { return sim.ReceivedCommands().size() == 3; }));
    const std::vector<std::string> expected = {"AT$UART?", "AT$HBHEAD=\xD0\xC4\xCC\xF8,0#", "AT$HBHEAD?"};
    EXPECT_EQ(sim.ReceivedCommands(), expected);
}

TEST(SimTerminal, SurvivesTheApplicationClosingAndReopeningThePort) {
    SimProcess sim;
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, {}));
    // Each round opens, asks, closes and waits 50 ms, so the simulator must outlive every hang-up.
    for (int round = 0; round < 3; ++round) {
        RawTerminal port;
        ASSERT_TRUE(port.Open(sim.Path())) << "round " << round;
        EXPECT_EQ(port.Ask("AT$UART?"), kUartAnswer) << "round " << round;
        port.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(sim.Running()) << "round " << round;
    }
}

TEST(SimTerminal, UnplugAfterClosesTheTerminalAndExits) {
    SimProcess sim;
    // With 2, the second command still gets its answer, then the terminal hangs up and the process
    // exits with 0.
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, {"--unplug-after", "2"}));
    RawTerminal port;
    ASSERT_TRUE(port.Open(sim.Path()));
    EXPECT_EQ(port.Ask("AT$UART?"), kUartAnswer);
    EXPECT_EQ(port.Ask("AT$DFI?"), "+DFI:100\r\n") << "the last command before the unplug is answered";
    EXPECT_TRUE(port.WaitForHangUp(kAnswerTimeoutMs));
    EXPECT_EQ(sim.WaitForExit(kAnswerTimeoutMs), 0);
    port.Close();
    EXPECT_FALSE(Exists(sim.Path())) << "the terminal is gone, as a pulled adapter's device node";
}

TEST(SimTerminal, TheStoreOutlivesTheSimulator) {
    // One process sets the APN into a store file and is stopped; a second process started on the
    // same file must answer with those bytes.
    SimProcess writer;
    const std::string store = writer.Folder() + "/store.txt";
    ASSERT_NO_FATAL_FAILURE(StartSim(writer, {"--store", store}));
    {
        RawTerminal port;
        ASSERT_TRUE(port.Open(writer.Path()));
        EXPECT_EQ(port.Ask("AT$APN=3GNET,\xD3\xC3\xBB\xA7,secret#"), "OK\r\n");
    }
    EXPECT_EQ(writer.Stop(), 128 + SIGTERM);

    SimProcess reader;
    ASSERT_NO_FATAL_FAILURE(StartSim(reader, {"--store", store}));
    RawTerminal port;
    ASSERT_TRUE(port.Open(reader.Path()));
    EXPECT_EQ(port.Ask("AT$APN?"), "+APN:3GNET,\xD3\xC3\xBB\xA7,secret\r\n");
}

TEST(SimTerminal, PaceTakesAtLeastTheLineTime) {
    SimProcess sim;
    ASSERT_NO_FATAL_FAILURE(StartSim(sim, {"--pace"}));
    RawTerminal port;
    // 1200 bit/s makes the line time long enough to measure against the lower bound below.
    ASSERT_TRUE(port.Open(sim.Path(), 1200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Ask("AT$UART?"), kUartAnswer);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 20 bytes of 10 bits at 1200 bit/s take 167 ms; only a lower bound is
    // safe to check on a busy machine.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 160);
}

TEST(SimTerminal, WrongCommandLineExitsWithStatusTwo) {
    SimProcess sim;
    std::string error;
    // An unrecognised option makes the start fail and the process exit with status 2.
    EXPECT_FALSE(sim.Start(QUORVEL_DTUSIM, {"--boot-aa", "many"}, error));
    EXPECT_EQ(sim.WaitForExit(kAnswerTimeoutMs), 2);
}

}  // namespace
