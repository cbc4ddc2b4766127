#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/AtomicFile.h"

namespace {

mode_t PermissionBits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Makes every write beyond `bytes` fail (EFBIG) for the whole process while it
// lives. Unlike permission bits, this limit holds for root too, as tests in CI run.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST(AtomicFile, NewFileIsForItsOwnerOnly) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    const mode_t oldUmask = umask(0);  // even with nothing masked
    EXPECT_EQ(WriteFileAtomically(path, "[PC]\r\n"), 0);
    umask(oldUmask);
    EXPECT_EQ(ReadBytes(path), "[PC]\r\n");
    EXPECT_EQ(PermissionBits(path), 0600u);
}

TEST(AtomicFile, ExistingFileKeepsItsMode) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(WriteFileAtomically(path, "new"), 0);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(PermissionBits(path), 0640u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file left";
}

TEST(AtomicFile, SymbolicLinkIsFollowedAndKept) {
    TempFolder folder;
    const std::string target = folder.Path("real.ini");
    const std::string link = folder.Path("config.ini");
    WriteBytes(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(WriteFileAtomically(link, "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST(AtomicFile, FailureReportedAndOldFileIntact) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "[PC]\r\nCOM=old\r\n");

    {
        const FileSizeLimit limit(64);  // the write cannot complete: as a full disk
        EXPECT_EQ(WriteFileAtomically(path, std::string(1000, 'x')), -1) << "disk full";
    }
    EXPECT_EQ(ReadBytes(path), "[PC]\r\nCOM=old\r\n") << "disk full";
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "disk full: no temporary file left";

    EXPECT_EQ(WriteFileAtomically(folder.Path("no-such-folder/config.ini"), "x"), -1) << "no folder";
    EXPECT_EQ(WriteFileAtomically(folder.Path(), "x"), -1) << "path is a folder";
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path())) << "path is a folder";

    const std::string dangling = folder.Path("dangling.ini");
    ASSERT_EQ(symlink(folder.Path("no-such-folder/x").c_str(), dangling.c_str()), 0);
    EXPECT_EQ(WriteFileAtomically(dangling, "x"), -1) << "dangling link";
}

}  // namespace
