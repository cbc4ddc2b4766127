// The simulated DTU's start-up report after a restart with debug output on:
// what it says, from which parameters, when, and what ends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimOptions.h"
#include "tests/sim/EngineHarness.h"

namespace {

// The engine's clock counts microseconds; these constants convert.
constexpr uint64_t kMs = 1000;
constexpr uint64_t kSecond = 1000 * kMs;

// One line of output, with its time as whole milliseconds since the restart.
struct Printed {
    uint64_t afterMs;  // since the restart
    std::string text;
};

// Everything the engine sends from the restart at `restartUs` until `untilUs`,
// one entry per line (the report repeats its heartbeats for ever, so a drain
// to the end would never end).
std::vector<Printed> TakeUntil(EngineHarness& sim, uint64_t restartUs, uint64_t untilUs) {
    std::vector<Printed> printed;
    // Stops at the first output due after untilUs, leaving it pending in the engine.
    while (sim.engine.NextOutputUs() <= untilUs) {
        // max keeps the clock from running backwards when output is already overdue.
        sim.nowUs = std::max(sim.nowUs, sim.engine.NextOutputUs());
        const std::string due = sim.engine.TakeOutput(sim.nowUs);
        // One take may carry several lines due at the same time, so it is split on CRLF.
        for (size_t start = 0; start < due.size();) {
            const size_t end = due.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "every line ends in \\r\\n: " << due;
            // A take without CRLF has already failed; breaking here leaves the rest of it
            // unparsed.
            if (end == std::string::npos) break;
            // Integer division truncates, so 1500.9 ms counts as 1500.
            printed.push_back({(sim.nowUs - restartUs) / kMs, due.substr(start, end - start)});
            start = end + 2;
        }
    }
    return printed;
}

// A device with debug output on and the given servers, restarted now; returns the restart's time.
uint64_t Restart(EngineHarness& sim, const std::vector<std::pair<std::string, std::string>>& settings) {
    // The settings go to the store before the restart command, so the report reads them.
    for (const auto& [key, value] : settings) sim.store.Set(key, value);
    // Taken before Send, so every offset counts from the command itself.
    const uint64_t restartUs = sim.nowUs;
    sim.Send("AT$RESTART=1#\r\n");  // no answer; Ask would drain the heartbeats for ever
    return restartUs;
}

TEST(StartupReport, SaysEachStepWithTheServersItRestartedWith) {
    EngineHarness sim;
    const uint64_t restartUs = Restart(sim, {{"DBGMODE", "1"},
                                             {"APN", "CMIOT,user,secret"},
                                             {"SERVER1", "TCP,10.1.2.3,7001"},
                                             {"SERVER3", "1,dtu.example.org,8000"},
                                             {"SERVER4", "0,ignored.example.org,9000"},
                                             {"HBTIME", "60"},
                                             {"HBHEAD", "HB,0"}});
    // 125 seconds covers the boot steps and two heartbeat rounds. Heartbeats follow the last
    // connection at 3300 ms every 60 seconds: 63300, then 123300. The next one, at 183300, falls
    // outside the window.
    const std::vector<Printed> printed = TakeUntil(sim, restartUs, restartUs + 125 * kSecond);
    // SERVER4's leading 0 gives it no line, while SERVER3 with 1 is reported. The APN line shows
    // only the first field of the APN setting, not the rest.
    const std::vector<std::pair<uint64_t, std::string>> expected = {
        {1500, "[DBG] POWER ON, DTUSIM-1.0,QUORVEL SIMULATED DTU"},
        {1800, "[DBG] SIM CARD READY"},
        {2200, "[DBG] NETWORK REGISTERED, APN CMIOT"},
        {2300, "[DBG] SIGNAL CSQ 24"},
        {2500, "[DBG] CH1 CONNECTING TCP 10.1.2.3:7001"},
        {2800, "[DBG] CH1 CONNECTED 10.1.2.3:7001"},
        {3000, "[DBG] CH3 CONNECTING TCP dtu.example.org:8000"},
        {3300, "[DBG] CH3 CONNECTED dtu.example.org:8000"},
        {63300, "[DBG] CH1 HEARTBEAT HB"},
        {63300, "[DBG] CH3 HEARTBEAT HB"},
        {123300, "[DBG] CH1 HEARTBEAT HB"},
        {123300, "[DBG] CH3 HEARTBEAT HB"},
    };
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(printed[i].afterMs, expected[i].first);
        EXPECT_EQ(printed[i].text, expected[i].second);
        // Answers start with '+', as "+DBGMODE:1" does, so no report line may hold one.
        EXPECT_EQ(printed[i].text.find('+'), std::string::npos) << "nothing passes for an answer or \"+++\"";
    }
    // 1500 ms, the first line's time, clears this one-second mark.
    EXPECT_GT(printed.front().afterMs, 1000u) << "the PC empties its queue one second after the restart";
}

TEST(StartupReport, NothingWithDebugOutputOff) {
    EngineHarness sim;
    const uint64_t restartUs = Restart(sim, {{"DBGMODE", "0"}});
    // Ten minutes of simulated time pass with nothing printed, and nothing is left pending
    // afterwards.
    EXPECT_TRUE(TakeUntil(sim, restartUs, restartUs + 600 * kSecond).empty());
    EXPECT_EQ(sim.engine.NextOutputUs(), DtuEngine::kNoOutput);
}

TEST(StartupReport, EndsWithoutHeartbeats) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> settings;
        const char* lastLine;
    };
    const std::vector<Case> cases = {
        {"a channel without server", {{"SERVER1", "UDP,,"}, {"HBTIME", "1"}}, "[DBG] CH1 NO SERVER"},
        {"an interval of zero", {{"HBTIME", "0"}}, "[DBG] CH1 CONNECTED 192.168.1.1:6000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness sim;
        // Set before Restart writes the case's own settings.
        sim.store.Set("DBGMODE", "1");
        const uint64_t restartUs = Restart(sim, c.settings);
        // Ten seconds spans ten one-second intervals, so any heartbeat would show up.
        const std::vector<Printed> printed = TakeUntil(sim, restartUs, restartUs + 10 * kSecond);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back().text, c.lastLine);
        EXPECT_EQ(sim.engine.NextOutputUs(), DtuEngine::kNoOutput);
    }
}

TEST(StartupReport, TheHandshakeEndsIt) {
    EngineHarness sim;
    const uint64_t restartUs = Restart(sim, {{"DBGMODE", "1"}, {"HBTIME", "1"}});
    // By 1900 ms the power-on (1500) and SIM card (1800) lines have come. The handshake at 1950 ms
    // lands before network registration at 2200.
    const std::vector<Printed> before = TakeUntil(sim, restartUs, restartUs + 1900 * kMs);
    ASSERT_EQ(before.size(), 2u);
    sim.nowUs = restartUs + 1950 * kMs;
    sim.Handshake();
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::ConfigMode);
    EXPECT_EQ(sim.engine.NextOutputUs(), DtuEngine::kNoOutput)
        << "a device in configuration mode reports nothing";
    // The report stops, but the stored DBGMODE stays 1.
    EXPECT_EQ(sim.Ask("AT$DBGMODE?\r\n"), "+DBGMODE:1\r\n");
}

TEST(StartupReport, ACommandLineEndsIt) {
    EngineHarness sim;
    const uint64_t restartUs = Restart(sim, {{"DBGMODE", "1"}, {"HBTIME", "1"}});
    // By 1600 ms only the power-on line at 1500 has been printed.
    ASSERT_EQ(TakeUntil(sim, restartUs, restartUs + 1600 * kMs).size(), 1u);
    // The command arrives while the rest of the report is pending.
    EXPECT_EQ(sim.Ask("AT$DFI?\r\n"), "+DFI:100\r\n") << "the answer alone, no report line in it";
    EXPECT_EQ(sim.engine.NextOutputUs(), DtuEngine::kNoOutput);
}

TEST(StartupReport, ASecondRestartStartsItAfresh) {
    EngineHarness sim;
    Restart(sim, {{"DBGMODE", "1"}});
    // 500 ms later, before the first report's first line at 1500 ms.
    sim.nowUs += 500 * kMs;
    // Only SERVER1 changes; DBGMODE is still 1 in the store from the first restart.
    const uint64_t secondUs = Restart(sim, {{"SERVER1", "TCP,10.9.9.9,1"}});
    const std::vector<Printed> printed = TakeUntil(sim, secondUs, secondUs + 5 * kSecond);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front().afterMs, 1500u);
    EXPECT_EQ(printed.front().text.rfind("[DBG] POWER ON", 0), 0u);
    // A single POWER ON line shows that the first report's pending lines were dropped, not merged.
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const Printed& p) { return p.text.starts_with("[DBG] POWER ON"); }),
              1);
    // Within five seconds no heartbeat follows the connection line.
    EXPECT_EQ(printed.back().text, "[DBG] CH1 CONNECTED 10.9.9.9:1");
}

TEST(StartupReport, TheHelpDescribesEveryLine) {
    const std::string usage = SimUsage();
    // The fixed part of each report line, and the two parameters that govern the report, must
    // appear in the help.
    for (const char* said :
         {"[DBG] POWER ON", "[DBG] SIM CARD READY", "[DBG] NETWORK REGISTERED, APN", "[DBG] SIGNAL CSQ",
          "CONNECTING", "CONNECTED", "NO SERVER", "HEARTBEAT", "DBGMODE", "HBTIME"}) {
        EXPECT_NE(usage.find(said), std::string::npos) << said;
    }
}

}  // namespace
