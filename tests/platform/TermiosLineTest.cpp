#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LineSpeedProbe.h"
#include "Pty.h"
#include "platform/OpenFailure.h"
#include "platform/posix/LineSettings.h"
#include "platform/posix/TermiosLine.h"
#include "tests/support/PrintResult.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr uint32_t kWriteTimeoutMs = 2000;

std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value <= 0xFF; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// Reads from the line until `count` bytes have come (or the deadline passed).
std::string ReadAll(SerialLine& line, size_t count) {
    std::string received;
    WaitUntil([&] {
        uint8_t chunk[256];
        const size_t got = line.Read(chunk, sizeof chunk);
        received.append(reinterpret_cast<const char*>(chunk), got);
        return received.size() >= count || line.DeviceGone();
    });
    return received;
}

size_t Write(SerialLine& line, const std::string& data, uint32_t timeoutMs = kWriteTimeoutMs) {
    return line.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size(), timeoutMs);
}

// Names the first differing byte, so a translated character is easy to spot.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            return "byte " + std::to_string(i) + ": expected 0x" +
                   std::to_string(static_cast<unsigned char>(expected[i])) + " got 0x" +
                   std::to_string(static_cast<unsigned char>(actual[i]));
        }
    }
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
}

class TermiosLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()) << "no pseudo-terminal"; }

    void OpenLine() { ASSERT_TRUE(line->Open(pty.SlavePath(), kBaud).ok()); }

    PtyPair pty;
    std::unique_ptr<SerialLine> line = MakeTermiosLine();
};

TEST_F(TermiosLineTest, EveryByteCrossesUnchangedBothWaysWithoutEcho) {
    OpenLine();
    const std::string bytes = EveryByteValue();

    ASSERT_TRUE(pty.Send(bytes));
    const std::string received = ReadAll(*line, bytes.size());
    EXPECT_EQ(received, bytes) << "device to PC: " << FirstDifference(bytes, received);

    // An echo of the bytes above would reach the master before these.
    ASSERT_EQ(Write(*line, bytes), bytes.size());
    const std::string sent = pty.Receive(bytes.size());
    EXPECT_EQ(sent, bytes) << "PC to device: " << FirstDifference(bytes, sent);
    EXPECT_FALSE(line->DeviceGone());
}

TEST_F(TermiosLineTest, LineEndsAreNotTranslated) {
    OpenLine();
    ASSERT_TRUE(pty.Send("OK\r\n\r"));
    EXPECT_EQ(ReadAll(*line, 5), "OK\r\n\r");
    ASSERT_EQ(Write(*line, "AT\n\r\n"), 5u);
    EXPECT_EQ(pty.Receive(5), "AT\n\r\n");
}

TEST_F(TermiosLineTest, AppliesSpeedAndRawEightNoneOne) {
    struct Case {
        uint32_t baud;
        speed_t classicCode;  // 0: a rate without a classic code
    };
    const Case cases[] = {{9600, B9600}, {115200, B115200}, {1200, B1200}, {250000, 0}};
    // The terminal's settings are shared by all its descriptors; this one is
    // opened first, as the line's exclusive open would keep a normal user out.
    const int observer = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("baud " + std::to_string(c.baud));
        ASSERT_TRUE(line->Open(pty.SlavePath(), c.baud).ok());
        EXPECT_EQ(ReadLineSpeed(observer), c.baud);
        termios tio{};
        ASSERT_EQ(tcgetattr(observer, &tio), 0);
        if (c.classicCode != 0) {
            EXPECT_EQ(cfgetospeed(&tio), c.classicCode);
        }
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        line->Close();
    }
    close(observer);
}

// A pseudo-terminal keeps only the stop bits and the input parity check of a
// frame (it reads back CS8 without parity); the rest is checked as the flags.
TEST_F(TermiosLineTest, SetFrameKeepsSpeedAndRawModeAndSetsTheFrame) {
    const int observer = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    OpenLine();
    ASSERT_TRUE(line->SetFrame({8, 'E', 2}));
    termios tio{};
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    EXPECT_EQ(ReadLineSpeed(observer), kBaud);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_NE(tio.c_iflag & INPCK, 0u);
    EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u);

    ASSERT_TRUE(line->SetFrame({8, 'N', 1}));
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_iflag & INPCK, 0u);
    close(observer);
}

TEST(CharFrameTest, FlagsOfEachFrame) {
    const struct {
        CharFrame frame;
        tcflag_t flags;
    } cases[] = {
        {{8, 'N', 1}, CS8},
        {{8, 'E', 1}, CS8 | PARENB},
        {{8, 'O', 1}, CS8 | PARENB | PARODD},
        {{7, 'E', 2}, CS7 | PARENB | CSTOPB},
        {{6, 'N', 2}, CS6 | CSTOPB},
        {{5, 'O', 1}, CS5 | PARENB | PARODD},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ValidCharFrame(c.frame));
        EXPECT_EQ(CharFrameFlags(c.frame), c.flags)
            << int{c.frame.dataBits} << c.frame.parity << int{c.frame.stopBits};
    }
}

TEST_F(TermiosLineTest, RefusesAFrameNoUartMakes) {
    OpenLine();
    for (const CharFrame frame : {CharFrame{9, 'N', 1}, CharFrame{4, 'N', 1}, CharFrame{8, 'M', 1},
                                  CharFrame{8, 'N', 0}, CharFrame{8, 'N', 3}}) {
        EXPECT_EQ(line->SetFrame(frame).status(), Status::kRefused)
            << int{frame.dataBits} << frame.parity << int{frame.stopBits};
    }
}

TEST_F(TermiosLineTest, CountsBytesAsTheyArriveAndNeverBlocks) {
    OpenLine();
    uint8_t buffer[16];
    EXPECT_EQ(line->Waiting(), 0u);
    EXPECT_EQ(line->Read(buffer, sizeof buffer), 0u) << "nothing has arrived yet";
    EXPECT_FALSE(line->DeviceGone()) << "a silent device is not a pulled one";

    ASSERT_TRUE(pty.Send("hello"));
    EXPECT_TRUE(WaitUntil([&] { return line->Waiting() == 5; })) << "waiting " << line->Waiting();
    ASSERT_EQ(line->Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "hel");
    EXPECT_EQ(line->Waiting(), 2u);
    EXPECT_EQ(line->Read(buffer, 0), 0u);
    EXPECT_FALSE(line->DeviceGone()) << "a read of nothing is not an end of file";
}

TEST_F(TermiosLineTest, PurgeDiscardsReceivedBytes) {
    OpenLine();
    ASSERT_TRUE(pty.Send("stale"));
    ASSERT_TRUE(WaitUntil([&] { return line->Waiting() == 5; }));
    line->Purge(true, false);
    EXPECT_EQ(line->Waiting(), 0u);

    line->Purge(false, true);
    line->Purge(true, true);
    ASSERT_TRUE(pty.Send("fresh"));
    EXPECT_EQ(ReadAll(*line, 5), "fresh");
    EXPECT_FALSE(line->DeviceGone());
}

TEST_F(TermiosLineTest, WriteGivesUpAtItsTimeOutWhenNobodyReads) {
    OpenLine();
    const std::string flood(1 << 20, 'x');
    const size_t written = Write(*line, flood, 50);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, flood.size()) << "the master never reads: the queue must fill";
    EXPECT_FALSE(line->DeviceGone());
}

TEST_F(TermiosLineTest, HeldPortIsBusyUntilClosed) {
    OpenLine();
    const size_t fdsBefore = OpenFdCount();
    std::unique_ptr<SerialLine> second = MakeTermiosLine();
    EXPECT_EQ(second->Open(pty.SlavePath(), kBaud), OpenFailed(OpenFailure::kBusy, pty.SlavePath()));
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore) << "the refused open left a descriptor behind";

    line->Close();
    EXPECT_TRUE(second->Open(pty.SlavePath(), kBaud).ok());
}

// The simulator keeps the terminal alive (its master, often a slave descriptor
// too); our exclusive flag must not outlive our close, or a normal user could
// not open the port again.
TEST_F(TermiosLineTest, ReopensWhileAnotherProcessKeepsTheTerminal) {
    const int other = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(line->Open(pty.SlavePath(), kBaud).ok());
        line->Close();
    }
    int exclusive = -1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
}

// Whether another process, ours or one without privileges, opening `path`
// gets `expected`.
bool OpenInChildGives(const std::string& path, bool asNobody, const Result& expected) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(MakeTermiosLine()->Open(path, kBaud) == expected ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child process that runs `setUp`, tells whether it succeeded and then
// waits, holding what it opened, until the test kills it.
class WaitingChild {
public:
    explicit WaitingChild(const std::function<bool()>& setUp) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            const char succeeded = setUp() ? 1 : 0;
            [[maybe_unused]] const ssize_t n = write(ready[1], &succeeded, 1);
            pause();
            _exit(0);
        }
        char succeeded = 0;
        ok = pid > 0 && read(ready[0], &succeeded, 1) == 1 && succeeded == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~WaitingChild() { Kill(); }

    bool Ok() const { return ok; }
    // SIGKILL: nothing of the child's own runs any more.
    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    bool ok = false;
};

// The lock says whether the port is busy: while a process holds it, it is
// busy for everyone; once that process is killed (SIGKILL: its exclusive flag
// stays on the terminal, its lock goes), root takes the port over, and a
// normal user, whom the kernel still refuses, is told that it is a leftover.
TEST_F(TermiosLineTest, FlagLeftByAKilledHolderIsNotBusy) {
    WaitingChild holder([&] { return line->Open(pty.SlavePath(), kBaud).ok(); });
    ASSERT_TRUE(holder.Ok());
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0666), 0);
    }

    const Result busy = OpenFailed(OpenFailure::kBusy, pty.SlavePath());
    const Result leftBehind = OpenFailed(OpenFailure::kExclusiveLeftBehind, pty.SlavePath());
    EXPECT_TRUE(OpenInChildGives(pty.SlavePath(), false, busy)) << "held by a running process";
    if (root) {
        EXPECT_TRUE(OpenInChildGives(pty.SlavePath(), true, busy)) << "held, for a normal user";
    }

    holder.Kill();
    if (root) {
        EXPECT_TRUE(OpenInChildGives(pty.SlavePath(), true, leftBehind));
    }
    EXPECT_EQ(line->Open(pty.SlavePath(), kBaud), root ? Result::Ok() : leftBehind);
    line->Close();
    if (root) {
        EXPECT_TRUE(OpenInChildGives(pty.SlavePath(), true, Result::Ok())) << "our close cleared the flag";
    }
}

// An ending signal's handler releases the ports (provisioning holds several):
// each flag is cleared and each lock goes, even before the process is gone.
TEST_F(TermiosLineTest, ReleaseHeldPortClearsTheFlagAndTheLockOfEveryPort) {
    PtyPair second;
    ASSERT_TRUE(second.Ok());
    std::unique_ptr<SerialLine> secondLine = MakeTermiosLine();
    WaitingChild releaser([&] {
        const bool opened =
            line->Open(pty.SlavePath(), kBaud).ok() && secondLine->Open(second.SlavePath(), kBaud).ok();
        ReleaseHeldPort();
        ReleaseHeldPort();  // nothing held any more: does nothing
        return opened;
    });
    ASSERT_TRUE(releaser.Ok());
    for (const PtyPair* terminal : {&pty, &second}) {
        const int other = open(terminal->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        int exclusive = -1;
        EXPECT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << terminal->SlavePath();
        EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << terminal->SlavePath();
        close(other);
    }
}

TEST_F(TermiosLineTest, SpeedZeroIsRefusedWithoutOpening) {
    const size_t fdsBefore = OpenFdCount();
    EXPECT_EQ(line->Open(pty.SlavePath(), 0), OpenFailed(OpenFailure::kBadSpeed, pty.SlavePath()));
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    EXPECT_EQ(line->Waiting(), 0u);
    EXPECT_EQ(Write(*line, "AT"), 0u);
}

TEST_F(TermiosLineTest, ClosedLineDoesNothing) {
    uint8_t buffer[4];
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(line->Waiting(), 0u);
    EXPECT_EQ(line->Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(Write(*line, "AT"), 0u);
    line->Purge(true, true);
    line->Close();
    EXPECT_FALSE(line->DeviceGone());
}

// Pulling the adapter: whichever call meets the hang-up first notes it, and
// from then on nothing blocks and nothing moves until the port is closed.
TEST_F(TermiosLineTest, UnplugIsNotedByWhicheverCallMeetsIt) {
    struct Case {
        const char* call;
        std::function<void(SerialLine&)> first;
    };
    const std::vector<Case> cases = {
        {"Waiting", [](SerialLine& l) { l.Waiting(); }},
        {"Read",
         [](SerialLine& l) {
             uint8_t byte;
             l.Read(&byte, 1);
         }},
        {"Write", [](SerialLine& l) { Write(l, "AT$VERSION?\r\n", 60000); }},
        {"Purge", [](SerialLine& l) { l.Purge(true, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        PtyPair device;
        ASSERT_TRUE(device.Ok());
        std::unique_ptr<SerialLine> port = MakeTermiosLine();
        ASSERT_TRUE(port->Open(device.SlavePath(), kBaud).ok());
        ASSERT_TRUE(device.Send("unread"));
        ASSERT_TRUE(WaitUntil([&] { return port->Waiting() == 6; }));

        device.CloseMaster();
        c.first(*port);
        EXPECT_TRUE(port->DeviceGone());

        uint8_t buffer[8];
        EXPECT_EQ(port->Waiting(), 0u);
        EXPECT_EQ(port->Read(buffer, sizeof buffer), 0u);
        EXPECT_EQ(Write(*port, "AT\r\n", 60000), 0u);
        port->Purge(true, true);
        EXPECT_TRUE(port->DeviceGone()) << "gone stays gone until closed";
        EXPECT_TRUE(port->IsOpen());

        port->Close();
        EXPECT_FALSE(port->DeviceGone());
        EXPECT_EQ(port->Open(device.SlavePath(), kBaud),
                  OpenFailed(OpenFailure::kNotFound, device.SlavePath()))
            << "the terminal has vanished";
    }
}

// The open port watched for a hang-up: told once, on the watch's own thread,
// as soon as the other end goes, with nobody using the line. The watch takes
// none of the bytes, our own close is no hang-up, and every open port is
// watched again, with no descriptor left behind.
TEST_F(TermiosLineTest, HangUpIsToldWithNobodyUsingTheLine) {
    const size_t fdsBefore = OpenFdCount();
    std::atomic<int> told{0};
    line->WatchHangUp([&] { ++told; });
    OpenLine();
    ASSERT_TRUE(pty.Send("unread"));
    EXPECT_EQ(ReadAll(*line, 6), "unread");
    line->Close();
    EXPECT_EQ(told, 0) << "closing the port is no hang-up";

    OpenLine();
    pty.CloseMaster();
    EXPECT_TRUE(WaitUntil([&] { return told > 0; }));
    EXPECT_FALSE(line->DeviceGone()) << "the line is the caller's: it notes the hang-up when next used";
    line->Close();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(OpenFdCount(), fdsBefore - 1) << "only the device's end is gone";
}

}  // namespace
