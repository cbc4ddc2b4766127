#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Pty.h"
#include "platform/PortList.h"
#include "platform/TermiosLine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBaud = 9600;

struct NameCase {
    const char* what;
    std::string name;
};

// A pseudo-terminal and a scratch folder with links and files to offer as names.
class PortNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        char pattern[] = "/tmp/quorvel-portname-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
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
        std::string path = "untouched";
        EXPECT_FALSE(ResolvePortName(c.name, path)) << "'" << c.name << "'";
        EXPECT_EQ(path, "untouched");

        const size_t fdsBefore = OpenFdCount();
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(c.name, kBaud), OpenError::RefusedName) << "'" << c.name << "'";
        EXPECT_FALSE(line->IsOpen());
        EXPECT_EQ(OpenFdCount(), fdsBefore);
    }
}

TEST_F(PortNameTest, AcceptsPseudoTerminalsAndLinksToThem) {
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
        EXPECT_EQ(line->Open(c.name, kBaud), OpenError::None) << "'" << c.name << "'";
    }
}

TEST_F(PortNameTest, NameOfNothingIsNotFound) {
    const std::vector<NameCase> cases = {
        {"adapter not plugged in", "ttyUSB4095"},
        {"link to nothing", InScratch("dangling-link")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        EXPECT_EQ(CheckPortName(c.name, path), PortNameCheck::Missing) << "'" << c.name << "'";
        std::unique_ptr<SerialLine> line = MakeTermiosLine();
        EXPECT_EQ(line->Open(c.name, kBaud), OpenError::NotFound) << "'" << c.name << "'";
    }
}

}  // namespace
