#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "tests/support/PrintResult.h"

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
    EXPECT_TRUE(WriteFileAtomically(path, "[PC]\r\n").ok());
    umask(oldUmask);
    EXPECT_EQ(ReadBytes(path), "[PC]\r\n");
    EXPECT_EQ(PermissionBits(path), 0600u);
}

TEST(AtomicFile, ExistingFileKeepsItsMode) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(WriteFileAtomically(path, "new").ok());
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
    EXPECT_TRUE(WriteFileAtomically(link, "new").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
}

// Anyone may put a link into /tmp: a write follows one there only where the
// kernel's protected-symlinks rule would, so that another user's link cannot
// make it rewrite the user's files (any file, for root). CI runs as root: the
// other user is an owner given with chown.
TEST(AtomicFile, LinkPlantedInASharedFolderIsNotFollowed) {
    constexpr uid_t kOtherUser = 4242;
    const uid_t me = geteuid();
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, me, kOtherUser, false},
        {"the user's own link there", 01777, kOtherUser, me, true},
        {"the folder owner's link there", 01777, kOtherUser, kOtherUser, true},
        {"another user's link in a shared folder that is not sticky", 0777, me, kOtherUser, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string shared = folder.Path("shared");
        const std::string target = folder.Path("real.ini");
        const std::string link = shared + "/config.ini";
        WriteBytes(target, "old");
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        if (lchown(link.c_str(), c.linkOwner, static_cast<gid_t>(-1)) != 0 ||
            chown(shared.c_str(), c.folderOwner, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "giving a file to another user needs root";

        const Result result = WriteFileAtomically(link, "new");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        if (c.followed) {
            EXPECT_TRUE(result.ok()) << c.name;
            EXPECT_EQ(ReadBytes(target), "new") << c.name;
        } else {
            EXPECT_EQ(result, FileWriteFailure(ELOOP)) << c.name;
            EXPECT_EQ(ReadBytes(target), "old") << c.name;
        }
    }
}

TEST(AtomicFile, FailureReportedAndOldFileIntact) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "[PC]\r\nCOM=old\r\n");

    {
        const FileSizeLimit limit(64);  // the write cannot complete: as a full disk
        EXPECT_EQ(WriteFileAtomically(path, std::string(1000, 'x')), FileWriteFailure(EFBIG))
            << "disk full: the reason survives the clean-up";
    }
    EXPECT_EQ(ReadBytes(path), "[PC]\r\nCOM=old\r\n") << "disk full";
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "disk full: no temporary file left";

    EXPECT_EQ(WriteFileAtomically(folder.Path("no-such-folder/config.ini"), "x"), FileWriteFailure(ENOENT))
        << "no folder";
    EXPECT_EQ(WriteFileAtomically(folder.Path(), "x"), FileWriteFailure(EISDIR)) << "path is a folder";
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path())) << "path is a folder";

    const std::string dangling = folder.Path("dangling.ini");
    ASSERT_EQ(symlink(folder.Path("no-such-folder/x").c_str(), dangling.c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(dangling, "x").ok()) << "dangling link";
}

// A file that its owner may not write is left alone, even by root, who could.
TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(WriteFileAtomically(path, "new"), FileWriteFailure(EACCES));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(PermissionBits(path), 0444u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file left";
}

TEST(AtomicFile, OwnerOnlyTakesOthersPermissionsAway) {
    const struct {
        mode_t before;
        FileAccess access;
        mode_t after;
        mode_t dropped;  // 0: nothing taken away
    } cases[] = {
        {0644, FileAccess::kOwnerOnly, 0600, 0644},
        {0664, FileAccess::kOwnerOnly, 0600, 0664},
        {0600, FileAccess::kOwnerOnly, 0600, 0},
        {0644, FileAccess::kKeep, 0644, 0},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.Path("config.ini");
        WriteBytes(path, "old");
        ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        mode_t dropped = 0;
        EXPECT_TRUE(WriteFileAtomically(path, "new", c.access, &dropped).ok()) << std::oct << c.before;
        EXPECT_EQ(PermissionBits(path), c.after) << std::oct << c.before;
        EXPECT_EQ(dropped, c.dropped) << std::oct << c.before;
    }
}

// What a save killed half-way left (a named temporary file, passwords and all)
// goes with the next save; files that only look alike stay, and so does the
// temporary file of a save running at the same time (the window and
// quorvel-cli saving one file), which that save holds (flock) until its rename.
TEST(AtomicFile, LeftoversOfAnEarlierSaveAreRemoved) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "old");
    for (const char* leftover : {".config.ini.Ab12Cd", ".config.ini.zzzzzz"})
        WriteBytes(folder.Path(leftover), "x");
    const char* others[] = {".config.ini.Ab12C", ".config.ini.Ab12Cde", ".other.ini.Ab12Cd",
                            "config.ini.Ab12Cd", ".config.ini.Ab-2Cd",  ".config.ini.Runs01"};
    for (const char* other : others) WriteBytes(folder.Path(other), "x");
    const int running = open(folder.Path(".config.ini.Runs01").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0) << "held as a running save holds its file";

    EXPECT_TRUE(WriteFileAtomically(path, "new").ok());
    close(running);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_FALSE(std::filesystem::exists(folder.Path(".config.ini.Ab12Cd")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path(".config.ini.zzzzzz")));
    for (const char* other : others) EXPECT_TRUE(std::filesystem::exists(folder.Path(other))) << other;
}

// Two programs saving one file at the same time (the window and quorvel-cli):
// every save of both succeeds, the file holds one of them whole, and nothing
// is left behind.
TEST(AtomicFile, SavesOfTwoProcessesAtOnceAllSucceed) {
    constexpr int kSaves = 200;
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    const auto saveMany = [&](char fill) {
        int failures = 0;
        for (int i = 0; i < kSaves; ++i)
            failures += WriteFileAtomically(path, std::string(4096, fill)).ok() ? 0 : 1;
        return failures;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(saveMany('c') == 0 ? 0 : 1);
    EXPECT_EQ(saveMany('p'), 0) << "saves of this process that failed";
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the other process failed";
    const std::string bytes = ReadBytes(path);
    EXPECT_TRUE(bytes == std::string(4096, 'c') || bytes == std::string(4096, 'p'));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file left";
}

// Past the file-size limit the write fails as any other, with its own errno:
// the programs ignore SIGXFSZ at start (IgnoreFileSizeSignal), which would
// otherwise end them before the failure could be reported. In a child
// process, whose limit and signal disposition are its own.
TEST(AtomicFile, FileSizeLimitIsAFailedWrite) {
    TempFolder folder;
    const std::string path = folder.Path("config.ini");
    WriteBytes(path, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        IgnoreFileSizeSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(WriteFileAtomically(path, std::string(1000, 'x')) == FileWriteFailure(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "-1 with EFBIG";
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file left";
}

}  // namespace
