/*
 * Checks how port names are judged before anything is opened. A fixture builds a pseudo-terminal
 * and a scratch folder of links, a file and a folder. Each name goes both to the resolving
 * functions and to a termios line's Open, and Open's failure must match the check's verdict. A
 * refusal must leave the output path untouched and the descriptor count unchanged, while an
 * accepted name resolves to the slave's canonical path. A forked child shows that the process's
 * own terminals are refused under every alias, and server names in the tcp and rfc2217 forms are
 * judged by their form alone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Pty.h"
#include "platform/OpenFailure.h"
#include "platform/PortList.h"
#include "platform/posix/TermiosLine.h"
#include "tests/support/PrintResult.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBaud = 9600;

// One name to try; `what` goes to SCOPED_TRACE so a failing entry can be told apart from the rest
// of its list.
struct NameCase {
    const char* what;
    std::string name;
};

// A pseudo-terminal and a scratch folder with links and files to offer as names.
class PortNameTest : public ::testing::Test {
protected:
    // Stops the test at once if no pseudo-terminal could be made, since several cases below name
    // its slave.
    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        char pattern[] = "/tmp/quorvel-portname-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        // The links lead to the three outcomes a link can have: a regular file, which is refused;
        // the pty slave, which is accepted as the simulator's link would be; and a target never
        // created, which is missing. The folder is a directory that must be refused.
        fs::create_symlink("/etc/passwd", scratch / "passwd-link");
        fs::create_symlink(pty.SlavePath(), scratch / "dtu-link");
        fs::create_symlink(scratch / "nothing-here", scratch / "dangling-link");
        fs::create_directory(scratch / "folder");
    }
    void TearDown() override {
        if (!scratch.empty()) fs::remove_all(scratch);
    }

    std::string InScratch(const char* entry) const { return (scratch / entry).string(); }

    PtyPair pty;
    fs::path scratch;
};

TEST_F(PortNameTest, RefusesEverythingButTerminalsAndOpensNothing) {
    const std::vector<NameCase> cases = {
        {"empty", ""},
        {"dot", "."},
        {"dot dot", ".."},
        {"relative with a slash", "dev/ttyS0"},
        {"relative climbing up", "../dev/ttyS0"},
        {"relative from here", "./ttyS0"},
        {"regular file", "/etc/passwd"},
        {"link to a regular file", InScratch("passwd-link")},
        {"folder", InScratch("folder")},
        {"system folder", "/dev/pts"},
        {"null device by path", "/dev/null"},
        {"zero device by path", "/dev/zero"},
        {"null device by plain name", "null"},
        {"controlling terminal", "/dev/tty"},
        {"controlling terminal by plain name", "tty"},
        {"pty multiplexor", "/dev/ptmx"},
        {"pty multiplexor in pts", "/dev/pts/ptmx"},
        {"console", "console"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A sentinel: a refusal must not write a partial or resolved path into the output.
        std::string path = "untouched";
        EXPECT_FALSE(ResolvePortName(c.name, path)) << "'" << c.name << "'";
        EXPECT_EQ(path, "untouched");

        // Taken before the line is made, so a descriptor that Open leaves behind shows as a higher
        // count afterwards.
        const size_t fdsBefore = OpenFdCount();
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(c.name, kBaud), OpenFailed(OpenFailure::kRefusedName, c.name))
            << "'" << c.name << "'";
        EXPECT_FALSE(line->IsOpen());
        EXPECT_EQ(OpenFdCount(), fdsBefore);
    }
}

TEST_F(PortNameTest, AcceptsPseudoTerminalsAndLinksToThem) {
    // The detour case takes what follows the slave path's last slash ("/dev/pts/5" gives "5") and
    // rebuilds it as "/dev/../dev/pts/5", which must resolve back to the plain slave path.
    const std::vector<NameCase> cases = {
        {"pseudo-terminal path", pty.SlavePath()},
        {"link to it, as the simulator makes", InScratch("dtu-link")},
        {"path with a detour", "/dev/../dev/pts/" + pty.SlavePath().substr(pty.SlavePath().rfind('/') + 1)},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        EXPECT_TRUE(ResolvePortName(c.name, path)) << "'" << c.name << "'";
        EXPECT_EQ(path, pty.SlavePath());

        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_TRUE(line->Open(c.name, kBaud).ok()) << "'" << c.name << "'";
    }
}

// In a child of its own, made a session leader whose controlling terminal is
// `pty` and whose standard streams are a second pseudo-terminal: each name of
// either is refused before anything is opened, a third terminal is accepted.
TEST_F(PortNameTest, RefusesTheProgramsOwnTerminalHoweverNamed) {
    PtyPair streams;
    PtyPair other;
    ASSERT_TRUE(streams.Ok() && other.Ok());
    const std::vector<NameCase> own = {
        {"controlling terminal by its path", pty.SlavePath()},
        {"controlling terminal by a link", InScratch("dtu-link")},
        {"standard input through /proc", "/proc/self/fd/0"},
        {"standard input", "/dev/stdin"},
        {"standard output through /dev/fd", "/dev/fd/1"},
        {"standard error", "/dev/stderr"},
        {"standard streams' terminal by its path", streams.SlavePath()},
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exit status names the failed case.
        setsid();
        // setsid left the child without a controlling terminal, so opening `pty` without O_NOCTTY
        // can make it controlling, and TIOCSCTTY makes sure of it. The streams' terminal uses
        // O_NOCTTY so that it cannot take that role.
        const int terminal = open(pty.SlavePath().c_str(), O_RDWR);  // becomes the controlling terminal
        const int stream = open(streams.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        // Exit codes: 100 for a set-up failure, 1 to 7 for the failing entry of `own` (its index
        // plus one), 99 if the third terminal is not accepted, and 0 for success. All of them fit
        // the 0..255 an exit status carries.
        if (terminal < 0 || stream < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(100);
        // From here on, /proc/self/fd/0, /dev/stdin, /dev/fd/1 and /dev/stderr all lead to the
        // streams' terminal.
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(stream, fd);
        for (size_t i = 0; i < own.size(); ++i) {
            std::string path;
            if (CheckPortName(own[i].name, path) != PortNameCheck::OwnTerminal)
                _exit(static_cast<int>(1 + i));
            if (MakeTermiosLine()->Open(own[i].name, kBaud) !=
                OpenFailed(OpenFailure::kOwnTerminal, own[i].name))
                _exit(static_cast<int>(1 + i));
        }
        std::string path;
        _exit(CheckPortName(other.SlavePath(), path) == PortNameCheck::Accepted ? 0 : 99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Maps the exit code back to a case name for the failure message; 99, 100 or any other code
    // falls back to a generic text.
    const int failed = WEXITSTATUS(status);
    EXPECT_EQ(failed, 0) << (failed >= 1 && static_cast<size_t>(failed) <= own.size()
                                 ? own[failed - 1].what
                                 : "set-up or another terminal");
}

// A server's port is accepted by its form alone, under one name however its
// scheme is spelt (provision tells two names of one port apart by it).
TEST(ServerPortNameTest, WellFormedIsAcceptedUnderItsCanonicalName) {
    // The canonical name lowercases the scheme ("RFC2217" becomes "rfc2217") and keeps the host,
    // including a bracketed IPv6 address, and the port exactly as given.
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"tcp://127.0.0.1:7001", "tcp://127.0.0.1:7001"},
        {"RFC2217://[::1]:7002", "rfc2217://[::1]:7002"},
    };
    for (const auto& [name, canonical] : accepted) {
        std::string path;
        EXPECT_EQ(CheckPortName(name, path), PortNameCheck::Accepted) << name;
        EXPECT_EQ(path, canonical) << name;
    }
    // The refused forms are a name without a port, port zero, and a host that holds a slash.
    for (const std::string name : {"tcp://127.0.0.1", "rfc2217://host:0", "tcp://a/b:1"}) {
        std::string path;
        EXPECT_EQ(CheckPortName(name, path), PortNameCheck::Refused) << name;
    }
}

TEST_F(PortNameTest, NameOfNothingIsNotFound) {
    // "ttyUSB4095" is a plain name that the test takes to be absent under /dev, and the dangling
    // link points at an entry never created. Both must count as Missing rather than Refused, and
    // Open must report kNotFound.
    const std::vector<NameCase> cases = {
        {"adapter not plugged in", "ttyUSB4095"},
        {"link to nothing", InScratch("dangling-link")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        EXPECT_EQ(CheckPortName(c.name, path), PortNameCheck::Missing) << "'" << c.name << "'";
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(c.name, kBaud), OpenFailed(OpenFailure::kNotFound, c.name))
            << "'" << c.name << "'";
    }
}

}  // namespace
