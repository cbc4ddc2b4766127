// The simulated DTU's engine: handshake, line framing, trace, timing and the
// fault modes, in made-up time.

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/EngineHarness.h"

namespace {

// Times in the harness are in microseconds, so kMs is one millisecond.
constexpr uint64_t kMs = 1000;
const std::string kUartAnswer = "+UART:9600,8,0,1,0\r\n";

// Starts from a default SimBehaviour and lets a lambda with no captures, turned into a function
// pointer, set just the fields a test needs, all within one expression.
SimBehaviour Behaviour(void (*adjust)(SimBehaviour&)) {
    SimBehaviour behaviour;
    adjust(behaviour);
    return behaviour;
}

TEST(DtuEngineHandshake, AnswersAfterTheConfiguredNumberOfAa) {
    for (uint32_t bootAa : {1u, 3u, 5u}) {
        SimBehaviour behaviour;
        behaviour.bootAa = bootAa;
        EngineHarness sim(behaviour);
        // For bootAa N, the first N - 1 bytes, 10 ms apart, leave the engine Booting and silent;
        // the Nth brings "+++" and ConfigMode. With N = 1 the loop does not run.
        for (uint32_t i = 1; i < bootAa; ++i) {
            sim.Send("\xAA");
            sim.nowUs += 10 * kMs;
        }
        EXPECT_EQ(sim.Drain(), "") << "bootAa " << bootAa;
        EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::Booting) << "bootAa " << bootAa;
        sim.Send("\xAA");
        EXPECT_EQ(sim.Drain(), "+++") << "bootAa " << bootAa;
        EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::ConfigMode) << "bootAa " << bootAa;
    }
}

TEST(DtuEngineHandshake, NoiseComesBeforeThePlusesWithoutZeroOrPlusBytes) {
    SimBehaviour behaviour;
    behaviour.handshakeNoise = 40;
    EngineHarness sim(behaviour);
    sim.Send("\xAA\xAA\xAA");
    const std::string answer = sim.Drain();
    ASSERT_EQ(answer.size(), 43u);
    EXPECT_EQ(answer.substr(40), "+++");
    // The two-character set is built with an explicit length, because a plain "+\0" would end at
    // the NUL and leave out the zero byte.
    EXPECT_EQ(answer.substr(0, 40).find_first_of(std::string("+\0", 2)), std::string::npos);
}

TEST(DtuEngineHandshake, NoHandshakeNeverAnswersButCommandsWork) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.noHandshake = true; }));
    // Six seconds of filler never get "+++", yet a command is still answered.
    for (int i = 0; i < 600; ++i) {
        sim.Send("\xAA");
        sim.nowUs += 10 * kMs;
    }
    EXPECT_EQ(sim.Drain(), "");
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::Booting);
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer);
}

TEST(DtuEngineHandshake, CommandsAreAnsweredWhileBooting) {
    EngineHarness sim;
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer);
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::Booting);
}

TEST(DtuEngineHandshake, RestartGoesBackToBooting) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.strictBoot = true; }));
    sim.Handshake();
    ASSERT_EQ(sim.engine.CurrentState(), DtuEngine::State::ConfigMode);

    sim.nowUs += 1000 * kMs;
    sim.Send("\xAA\xAA\xAA\xAA");
    // A strict device in ConfigMode ignores the filler even a second later.
    EXPECT_EQ(sim.Drain(), "") << "a strict device answers the handshake only while booting";

    EXPECT_EQ(sim.Ask("AT$RESTART=1#\r\n"), "");
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::Booting);
    sim.Send("\xAA\xAA");
    // Only strictBoot is set here, so the default count applies: two bytes are not enough, and the
    // third brings "+++".
    EXPECT_EQ(sim.Drain(), "") << "the count starts afresh after the restart";
    sim.Send("\xAA");
    EXPECT_EQ(sim.Drain(), "+++");
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::ConfigMode);
}

TEST(DtuEngineHandshake, ANewRunOfAaIsAnsweredAgainUnlessStrict) {
    SimBehaviour behaviour;
    behaviour.bootAa = 1;
    EngineHarness sim(behaviour);
    sim.Send("\xAA");
    EXPECT_EQ(sim.Drain(), "+++");
    // The PC's next 0xAA was already on its way when "+++" went out.
    sim.nowUs += 10 * kMs;
    sim.Send("\xAA");
    EXPECT_EQ(sim.Drain(), "") << "filler in flight must not start a second handshake";
    // A later program run with the device still in configuration mode.
    sim.nowUs += 500 * kMs;
    sim.Send("\xAA");
    EXPECT_EQ(sim.Drain(), "+++");
}

TEST(DtuEngineHandshake, RestartDropsAnswersStillPending) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.lateMs = 100; }));
    // lateMs holds the UART answer back 100 ms; the restart comes before it is due, so nothing
    // goes out.
    sim.Send("AT$UART?\r\n");
    sim.Send("AT$RESTART=1#\r\n");
    EXPECT_EQ(sim.Drain(), "");
}

TEST(DtuEngineFraming, LinesArriveInAnyPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string answer;
    };
    const Case cases[] = {
        {"bare line feed", {"AT$UART?\n"}, kUartAnswer},
        {"byte by byte", {"A", "T", "$", "U", "A", "R", "T", "?", "\r", "\n"}, kUartAnswer},
        {"two commands at once", {"AT$DFI?\r\nAT$HBTIME?\r\n"}, "+DFI:100\r\n+HBTIME:300\r\n"},
        {"empty lines ignored", {"\r\n\n\r\nAT$DFI?\r\n"}, "+DFI:100\r\n"},
        {"handshake filler before a command", {"\xAA\xAA", "AT$DFI?\r\n"}, "+DFI:100\r\n"},
        {"overlong line refused",
         {std::string("AT$PHNO=") + std::string(2000, '1') + "#\r\n"},
         "ERROR,3\r\n"},
    };
    for (const Case& c : cases) {
        // noHandshake keeps the filler case from being answered with "+++". The cases show that CR
        // is optional, empty lines are skipped, filler before a line is dropped and a line of over
        // 2000 characters is refused.
        EngineHarness sim(Behaviour([](SimBehaviour& b) { b.noHandshake = true; }));
        for (const std::string& piece : c.pieces) sim.Send(piece);
        EXPECT_EQ(sim.Drain(), c.answer) << c.name;
    }
}

TEST(DtuEngineFraming, AaInsideALineIsData) {
    EngineHarness sim;
    sim.Handshake();
    // "\xAA\xA1" is a GBK character: its lead byte is not handshake filler here.
    EXPECT_EQ(sim.Ask("AT$HBHEAD=\xAA\xA1\xAA,0#\r\n"), "OK\r\n");
    EXPECT_EQ(sim.Ask("AT$HBHEAD?\r\n"), "+HBHEAD:\xAA\xA1\xAA,0\r\n");
}

TEST(DtuEngineTrace, EveryCommandLineIsTracedRaw) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.traceAa = true; }));
    sim.Send("\xAA");
    sim.nowUs += 10 * kMs;
    sim.Send("\xAA\xAA");
    sim.Send("AT$UART?\r\n\r\nAT$HBHEAD=\xD0\xC4,0#\n");
    // The first 0xAA is stamped at the harness start time, 1000000 µs, and both bytes of the next
    // send at 10 ms later. Command lines are traced without their line ends, and the empty line is
    // neither traced nor counted.
    const std::vector<std::string> expected = {
        "AA 1000000", "AA 1010000", "AA 1010000", "RX AT$UART?", "RX AT$HBHEAD=\xD0\xC4,0#",
    };
    EXPECT_EQ(sim.trace, expected);
    EXPECT_EQ(sim.engine.CommandsReceived(), 2u);
}

TEST(DtuEngineTrace, LineSpeedIsTracedWhenItChanges) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.traceSpeed = true; }));
    for (const uint32_t baud : {9600u, 9600u, 115200u, 115200u, 0u, 9600u}) sim.engine.SetLineSpeed(baud);
    // A speed is traced only when it differs from the last one, and 0 counts as a change.
    const std::vector<std::string> expected = {"SPEED 9600", "SPEED 115200", "SPEED 0", "SPEED 9600"};
    EXPECT_EQ(sim.trace, expected);
}

TEST(DtuEngineFaults, SilentAnswersNothingButSettingsTakeEffect) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.silent = true; }));
    sim.Handshake();
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), "");
    EXPECT_EQ(sim.Ask("AT$DFI=7#\r\n"), "");
    // Nothing is answered, but the store still takes the new DFI value.
    EXPECT_EQ(*sim.store.Find("DFI"), "7");
}

TEST(DtuEngineFaults, LateAnswersStartAfterTheDelay) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.lateMs = 400; }));
    const uint64_t sentUs = sim.nowUs;
    sim.Send("AT$UART?\r\n");
    const auto bursts = sim.DrainBursts();
    ASSERT_EQ(bursts.size(), 1u);
    // The single burst arrives 400 ms, or 400000 µs, after the command.
    EXPECT_EQ(bursts[0].atUs, sentUs + 400 * kMs);
    EXPECT_EQ(bursts[0].bytes, kUartAnswer);
}

TEST(DtuEngineFaults, SplitAnswersComeInPiecesWithPauses) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.split = true; }));
    const uint64_t sentUs = sim.nowUs;
    sim.Send("AT$UART?\r\nAT$DFI?\r\n");
    const auto bursts = sim.DrainBursts();
    // The second answer queues behind the first and starts as soon as it ends.
    const std::vector<std::string> pieces = {"+UART:96", "00,8,0,1", ",0\r\n+DFI:100", "\r\n"};
    ASSERT_EQ(bursts.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(bursts[i].bytes, pieces[i]) << "piece " << i;
        EXPECT_EQ(bursts[i].atUs, sentUs + i * 30 * kMs) << "piece " << i;
    }
}

TEST(DtuEngineFaults, ErrorRefusesTheNamedCommandsOnly) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.errorNames = {"DFI", "RESTART"}; }));
    // The named command is refused both as a query and as a setting, and the refused value is not
    // stored.
    EXPECT_EQ(sim.Ask("AT$DFI?\r\n"), "ERROR,1\r\n");
    EXPECT_EQ(sim.Ask("AT$DFI=5#\r\n"), "ERROR,1\r\n");
    EXPECT_EQ(*sim.store.Find("DFI"), "100") << "a refused setting is not applied";
    sim.Handshake();
    EXPECT_EQ(sim.Ask("AT$RESTART=1#\r\n"), "ERROR,1\r\n");
    // A refused restart leaves the engine in ConfigMode.
    EXPECT_EQ(sim.engine.CurrentState(), DtuEngine::State::ConfigMode);
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer);
}

TEST(DtuEngineFaults, BusyRefusesTheNamedSettingsOnly) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.busyNames = {"DFI"}; }));
    // Busy applies to settings only: the setting is refused and not stored, while the query of the
    // same name is answered.
    EXPECT_EQ(sim.Ask("AT$DFI=5#\r\n"), "BUSY\r\n");
    EXPECT_EQ(*sim.store.Find("DFI"), "100") << "a refused setting is not applied";
    EXPECT_EQ(sim.Ask("AT$DFI?\r\n"), "+DFI:100\r\n");
    EXPECT_EQ(sim.Ask("AT$HBTIME=5#\r\n"), "OK\r\n");
}

TEST(DtuEngineFaults, GarbageHasNoPlusNoOkNoErrorNoZero) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.garbage = true; }));
    sim.Handshake();
    for (const char* command : {"AT$UART?\r\n", "AT$DFI=5#\r\n", "AT$NOSUCH?\r\n"}) {
        const std::string answer = sim.Ask(command);
        EXPECT_FALSE(answer.empty()) << command;
        // Each garbage answer has some bytes, but none that a reader could take as a "+" line, OK,
        // ERROR or a zero byte.
        EXPECT_EQ(answer.find_first_of(std::string("+\0", 2)), std::string::npos) << command;
        EXPECT_EQ(answer.find("OK"), std::string::npos) << command;
        EXPECT_EQ(answer.find("ERROR"), std::string::npos) << command;
    }
}

TEST(DtuEngineFaults, AnswerFromKthTime) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.answerFrom = {{"UART", 3}}; }));
    // With answerFrom UART at 3, the first two queries get a bare OK and the third on get the real
    // answer.
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), "OK\r\n") << "query 1";
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), "OK\r\n") << "query 2";
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer) << "query 3";
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer) << "query 4";
    // Settings are counted on their own and say nothing until then.
    EXPECT_EQ(sim.Ask("AT$UART=4800,8,0,1,0#\r\n"), "") << "setting 1";
    EXPECT_EQ(sim.Ask("AT$UART=4800,8,0,1,0#\r\n"), "") << "setting 2";
    EXPECT_EQ(*sim.store.Find("UART"), "9600,8,0,1,0");
    EXPECT_EQ(sim.Ask("AT$UART=4800,8,0,1,0#\r\n"), "OK\r\n") << "setting 3";
    EXPECT_EQ(sim.Ask("AT$DFI?\r\n"), "+DFI:100\r\n") << "other names are not delayed";
}

TEST(DtuEngineFaults, IgnoredSettingIsAnsweredOkButNotTaken) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.ignoredNames = {"DTUID"}; }));
    const std::string before = sim.Ask("AT$DTUID?\r\n");
    EXPECT_EQ(sim.Ask("AT$DTUID=NEWID,0#\r\n"), "OK\r\n");
    // An ignored setting is answered OK, but the value read back is the same as before.
    EXPECT_EQ(sim.Ask("AT$DTUID?\r\n"), before);
    EXPECT_EQ(sim.Ask("AT$HBTIME=77#\r\n"), "OK\r\n");
    EXPECT_EQ(sim.Ask("AT$HBTIME?\r\n"), "+HBTIME:77\r\n") << "other settings are taken";
}

TEST(DtuEngineFaults, BadCollectReadIsMalformedForThatNumberOnly) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.badCollectReads = {2}; }));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(sim.Ask("AT$MDBCMD=" + std::to_string(i) + ",0103000A0014,0,ABC#\r\n"), "OK\r\n");
    }
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=1#\r\n"), "+READMDBCMD:1,0103000A0014,0,ABC\r\n");
    const std::string bad = sim.Ask("AT$READMDBCMD=2#\r\n");
    ASSERT_EQ(bad.rfind("+READMDBCMD:2,", 0), 0u) << bad;
    // 14 is the length of "+READMDBCMD:2,", so the difference is the length of the second field.
    // If no comma follows, the subtraction gives a huge value, which still is not 12.
    EXPECT_NE(bad.find(',', 14) - 14, 12u) << "the second field must not have 12 characters: " << bad;
    EXPECT_EQ(sim.Ask("AT$READMDBCMD=3#\r\n"), "+READMDBCMD:3,0103000A0014,0,ABC\r\n");
}

TEST(DtuEngineFaults, OkAfterQueryFollowsPlusLinesOnly) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) { b.okAfterQuery = true; }));
    // The extra OK follows a "+" answer only: a setting still gets one OK, and an error stays as
    // it is.
    EXPECT_EQ(sim.Ask("AT$UART?\r\n"), kUartAnswer + "OK\r\n");
    EXPECT_EQ(sim.Ask("AT$DFI=5#\r\n"), "OK\r\n");
    EXPECT_EQ(sim.Ask("AT$NOSUCH?\r\n"), "ERROR,2\r\n");
}

TEST(DtuEngineFaults, PaceSendsAtTheLineSpeed) {
    struct Case {
        uint32_t baud;
        // kUartAnswer is 20 bytes. At 9600 baud each byte takes 10000000 / 9600 ≈ 1041.7 µs, and
        // the last byte ends at 20834. At 115200 the last ends at 1737, so byte times are rounded
        // up.
        uint64_t lastByteUs;  // after the command: 20 bytes of 10 bits
    };
    for (const Case& c : {Case{9600, 20834}, Case{115200, 1737}, Case{0, 0}}) {
        EngineHarness sim(Behaviour([](SimBehaviour& b) { b.pace = true; }));
        sim.engine.SetLineSpeed(c.baud);
        const uint64_t sentUs = sim.nowUs;
        sim.Send("AT$UART?\r\n");
        const auto bursts = sim.DrainBursts();
        std::string all;
        for (const auto& burst : bursts) all += burst.bytes;
        EXPECT_EQ(all, kUartAnswer) << c.baud;
        EXPECT_EQ(bursts.back().atUs - sentUs, c.lastByteUs) << c.baud;
        // With pacing each byte is its own burst; at speed 0 the answer goes out in one burst with
        // no delay.
        EXPECT_EQ(bursts.size(), c.baud == 0 ? 1u : kUartAnswer.size()) << c.baud;
    }
}

TEST(DtuEngineFaults, LateSplitAndPaceCombine) {
    EngineHarness sim(Behaviour([](SimBehaviour& b) {
        b.lateMs = 100;
        b.split = true;
        b.pace = true;
    }));
    sim.engine.SetLineSpeed(9600);
    const uint64_t sentUs = sim.nowUs;
    sim.Send("AT$DFI?\r\n");  // "+DFI:100" and "\r\n"
    const auto bursts = sim.DrainBursts();
    ASSERT_EQ(bursts.size(), 10u);
    // The first byte finishes 1042 µs after the 100 ms delay.
    EXPECT_EQ(bursts.front().atUs - sentUs, 100 * kMs + 1042);
    // The 8-byte first piece ends at 80000000 / 9600 ≈ 8333.3, rounded up to 8334 µs after the
    // delay. The second piece begins 30 ms later, and its first byte, burst 8, ends 1042 µs after
    // that.
    const uint64_t firstPieceEndUs = 100 * kMs + 8334;
    EXPECT_EQ(bursts[8].atUs - sentUs, firstPieceEndUs + 30 * kMs + 1042);
}

}  // namespace
