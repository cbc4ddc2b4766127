// The serial monitor over a scripted line in virtual time: lines framed with
// the time of their first byte, text escaped as the log escapes it, hex, the
// cap on kept lines, an unplugged port, lines sent as the custom command page
// sends them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/SerialMonitor.h"
#include "platform/LocalTime.h"
#include "tests/device/DeviceRig.h"
#include "tests/support/GbkText.h"

namespace {

// Drives the serial monitor against a scripted line on a virtual clock, so every expected time
// stamp is exact. MonitorRig builds the monitor with clock 0 shown as one in the morning, and
// collects what Wait hands out as text through MonitorLineWithTime. The tests check how lines are
// framed and stamped, the text and hex views, the keep cap and transcript, the midnight wrap, a
// hang-up, refusal on a closed port, and what Send writes.
constexpr uint64_t kOneHourMs = 3'600'000;

struct MonitorRig : DeviceRig {
    // MonitorTimeBase pairs a clock reading with a time of day: clock 0 shows as 01:00:00.000, so
    // a byte arriving at 20 ms is stamped 01:00:00.020.
    SerialMonitor monitor{device, MonitorTimeBase{0, kOneHourMs}};

    // Polls until the virtual clock reaches `untilMs` (a poll every
    // SerialMonitor::kIdleSleepMs); every line handed out, with its time.
    std::vector<std::string> RunUntil(uint64_t untilMs, MonitorView view = MonitorView::kText) {
        // A new vector on each call, so a call returns only the lines handed out during it; the
        // quiet-gap test relies on this to see nothing first and the line later.
        std::vector<MonitorLine> fresh;
        while (clock.now < untilMs) {
            // A failed Wait ends the run early with whatever was collected so far.
            if (!monitor.Wait(fresh)) break;
        }
        std::vector<std::string> shown;
        for (const MonitorLine& line : fresh)
            shown.push_back(MonitorLineWithTime(line, view, monitor.TimeBase()));
        return shown;
    }
};

TEST(MonitorLines, FramedWithTheTimeOfTheirFirstByte) {
    MonitorRig rig;
    // A line takes the time of its first byte: "SIM" at 40 and " READY" at 50 make one line
    // stamped 040, "NET" at 50 and "WORK" at 60 one stamped 050; a lone LF ends a line as CR LF
    // does.
    rig.line->Arrive({{20, "POWER ON\r\n"}, {40, "SIM"}, {50, " READY\r\nNET"}, {60, "WORK\n"}});
    const std::vector<std::string> expected = {"01:00:00.020 POWER ON", "01:00:00.040 SIM READY",
                                               "01:00:00.050 NETWORK"};
    EXPECT_EQ(rig.RunUntil(1000), expected);
    EXPECT_TRUE(rig.line->written.empty()) << "the monitor sends nothing of its own";
}

TEST(MonitorLines, ShownAsTheLogShowsDeviceText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        std::string hex;
    };
    // The text view drops the final line ending, escapes control bytes except tab as \xNN and
    // decodes the rest from GBK; hex lists every byte, ending included, as upper-case pairs.
    const std::vector<Case> cases = {
        {"escape sequence", "\x1b[2Jhi\r\n", "\\x1b[2Jhi", "1B 5B 32 4A 68 69 0D 0A"},
        {"device code page", Gbk("串口1") + "\r\n", "串口1", "B4 AE BF DA 31 0D 0A"},
        {"tab kept, lone CR escaped", "a\tb\rc\n", "a\tb\\x0dc", "61 09 62 0D 63 0A"},
        {"line feed only", "OK\n", "OK", "4F 4B 0A"},
        {"zero byte and DEL", std::string("x\0\x7f", 3) + "\r\n", "x\\x00\\x7f", "78 00 7F 0D 0A"},
        {"byte invalid in GBK", "\xff\r\n", "\xEF\xBF\xBD", "FF 0D 0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorLine line{0, c.bytes, false};
        EXPECT_EQ(MonitorLineText(line, MonitorView::kText), c.text);
        EXPECT_EQ(MonitorLineText(line, MonitorView::kHex), c.hex);
    }
}

TEST(MonitorLines, AnUnendedLineShowsAfterAQuietGap) {
    MonitorRig rig;
    rig.line->Arrive(100, "login:");
    EXPECT_TRUE(rig.RunUntil(100 + LineFramer::kQuietMs - 10).empty()) << "shown before the gap";
    const std::vector<std::string> expected = {"01:00:00.100 login:"};
    // Past the gap the held line is handed out, stamped 100 by its first byte rather than by the
    // time it was flushed.
    EXPECT_EQ(rig.RunUntil(100 + LineFramer::kQuietMs + 20), expected);
}

TEST(MonitorLines, AnOverlongLineIsCutIntoPieces) {
    MonitorRig rig;
    // Ten bytes over the limit: the first piece holds exactly kMaxLineBytes, the second the other
    // ten, both stamped 010.
    const std::string longLine(LineFramer::kMaxLineBytes + 10, 'A');
    rig.line->Arrive(10, longLine + "\r\n");
    const std::vector<std::string> shown = rig.RunUntil(50);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "01:00:00.010 " + std::string(LineFramer::kMaxLineBytes, 'A'));
    EXPECT_EQ(shown[1], "01:00:00.010 " + std::string(10, 'A'));
}

TEST(MonitorLines, AtMostTheCapIsKept) {
    MonitorRig rig;
    std::string burst;
    const size_t extra = 25;
    // With 25 lines over the cap, L0 to L24 are dropped and L25, raw bytes with its LF, is the
    // oldest kept.
    for (size_t i = 0; i < SerialMonitor::kMaxLinesKept + extra; ++i) burst += "L" + std::to_string(i) + "\n";
    rig.line->Arrive(1, burst);
    rig.RunUntil(100);
    ASSERT_EQ(rig.monitor.Lines().size(), SerialMonitor::kMaxLinesKept);
    EXPECT_EQ(rig.monitor.DroppedLines(), extra);
    EXPECT_EQ(rig.monitor.Lines().front().bytes, "L" + std::to_string(extra) + "\n");
    rig.monitor.Clear();
    EXPECT_TRUE(rig.monitor.Lines().empty());
}

TEST(MonitorLines, TranscriptHoldsEveryKeptLineWithItsTime) {
    MonitorRig rig;
    rig.line->Arrive({{10, "A\r\n"}, {20, Gbk("信号") + "\r\n"}});
    rig.RunUntil(30);
    EXPECT_EQ(rig.monitor.Transcript(MonitorView::kText), "01:00:00.010 A\n01:00:00.020 信号\n");
    EXPECT_EQ(rig.monitor.Transcript(MonitorView::kHex),
              "01:00:00.010 41 0D 0A\n01:00:00.020 D0 C5 BA C5 0D 0A\n");
}

TEST(MonitorTimes, TimeOfDayWrapsAtMidnight) {
    EXPECT_EQ(TimeOfDayText(0), "00:00:00.000");
    EXPECT_EQ(TimeOfDayText(kMsPerDay - 1), "23:59:59.999");
    EXPECT_EQ(TimeOfDayText(13 * kOneHourMs + 5 * 60'000 + 7'042), "13:05:07.042");
    const MonitorTimeBase base{1000, kMsPerDay - 500};
    // MsOfDay adds the time since the base clock and wraps at a day: 1400 is kMsPerDay - 500 +
    // 400, shown as 23:59:59.900; 1600 gives kMsPerDay + 100, shown as 00:00:00.100.
    EXPECT_EQ(TimeOfDayText(base.MsOfDay(1400)), "23:59:59.900");
    EXPECT_EQ(TimeOfDayText(base.MsOfDay(1600)), "00:00:00.100");
}

TEST(MonitorUnplug, EndsWithTheUnfinishedLineAndOne005Line) {
    MonitorRig rig;
    rig.line->Arrive(10, "CONNECTING");
    // Runs on each virtual sleep and unplugs the line once the clock reaches 50, while
    // "CONNECTING" is still unended.
    rig.clock.onSleep = [&](uint64_t now) {
        if (now >= 50) rig.line->Unplug();
    };
    std::vector<MonitorLine> fresh;
    Result result;
    // Polls until the first failing Wait, keeping its Result; the cap of 100 polls keeps the test
    // from looping forever if the hang-up is never reported.
    for (int polls = 0; polls < 100 && (result = rig.monitor.Wait(fresh)); ++polls) {
    }
    EXPECT_EQ(result.status(), Status::kDeviceGone);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].bytes, "CONNECTING");
    const std::vector<std::string> goneLog = {"错误[005]:串口连接已断开...\n", "\r\n"};
    EXPECT_EQ(rig.log, goneLog);
    EXPECT_LE(rig.clock.now, 60u) << "the hang-up is seen at the next poll";
}

TEST(MonitorUnplug, AClosedPortIsRefusedWithoutABox) {
    MonitorRig rig;
    rig.device.ClosePort();
    std::vector<MonitorLine> fresh;
    // Unlike the port operations, the monitor answers a closed port through its Result alone, with
    // no box.
    EXPECT_EQ(rig.monitor.Poll(fresh).status(), Status::kRefused);
    EXPECT_EQ(rig.monitor.Send("AT", fresh).status(), Status::kRefused);
    EXPECT_TRUE(rig.boxes.Texts().empty());
}

TEST(MonitorSend, ALineGoesOutAsTheCustomCommandPageSendsIt) {
    struct Case {
        const char* name;
        std::string typed;
        std::string written;  // "" : nothing sent
        bool ok;
    };
    // Typed text is converted to GBK, cut to 127 bytes and ended with CR LF; empty text succeeds
    // and writes nothing, and text GBK can't hold fails before any write.
    const std::vector<Case> cases = {
        {"plain", "AT$VERSION?", "AT$VERSION?\r\n", true},
        {"Chinese in the code page", "AT$APN=中国", "AT$APN=" + Gbk("中国") + "\r\n", true},
        {"cut to 127 bytes", std::string(200, 'x'), std::string(127, 'x') + "\r\n", true},
        {"empty", "", "", true},
        {"a character GBK lacks", "AT\xF0\x9F\x98\x80", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorRig rig;
        std::vector<MonitorLine> fresh;
        EXPECT_EQ(rig.monitor.Send(c.typed, fresh).ok(), c.ok);
        EXPECT_EQ(rig.line->written, c.written);
        if (c.written.empty()) {
            EXPECT_TRUE(fresh.empty());
            continue;
        }
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_TRUE(fresh[0].sent);
        EXPECT_EQ(rig.monitor.Lines().size(), 1u);
    }
}

TEST(MonitorSend, TheSentLineIsShownAsTheLogShowsACommand) {
    MonitorRig rig;
    std::vector<MonitorLine> fresh;
    ASSERT_TRUE(rig.monitor.Send("AT$VERSION?", fresh).ok());
    // A sent line shows with the CMD-> prefix and without its CR LF.
    EXPECT_EQ(MonitorLineText(fresh.at(0), MonitorView::kText), "CMD->AT$VERSION?");
}

}  // namespace
