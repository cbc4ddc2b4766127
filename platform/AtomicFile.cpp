#include "platform/AtomicFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/FileIo.h"

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 6;  // as mkostemp's "XXXXXX"
constexpr int kNameAttempts = 100;

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files of `target` are named ".<name>." and six letters or digits,
// in its folder.
std::string TemporaryPrefix(const std::string& target) {
    std::string prefix(1, '.');
    prefix += BaseName(target);
    prefix += '.';
    return prefix;
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
    return name.substr(prefix.size()).find_first_not_of(kNameCharacters) == std::string_view::npos;
}

std::string RandomSuffix() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
    std::string suffix;
    for (size_t i = 0; i < kSuffixLength; ++i) suffix += kNameCharacters[pick(generator)];
    return suffix;
}

// Removes the regular files named as temporary files of `target`: what a write
// killed between creating and renaming a named temporary file left behind (a
// full copy of the settings, passwords included).
void RemoveLeftovers(const std::string& target) {
    DIR* folder = opendir(ParentFolder(target).c_str());
    if (!folder) return;
    const std::string prefix = TemporaryPrefix(target);
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(folder)) {
        struct stat info {};
        if (IsTemporaryName(entry->d_name, prefix) &&
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            leftovers.emplace_back(entry->d_name);
    }
    for (const std::string& name : leftovers) unlinkat(dirfd(folder), name.c_str(), 0);
    closedir(folder);
}

// Root (say, under sudo for the serial port) rewriting a user's file must not
// leave it owned by root; an ordinary user cannot give a file away, and then the
// file simply becomes theirs, as any editor's save would make it.
void KeepOwner(int fd, const struct stat& old) {
    [[maybe_unused]] const int result = fchown(fd, old.st_uid, old.st_gid);
}

// Makes the rename itself durable.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The file a path finally names: a symbolic link is followed so that the link
// itself is not replaced by a plain file. Empty for a dangling link.
std::string FinalPath(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// SIGXFSZ ignored while the object lives: a write past the file-size limit then
// fails with EFBIG, which is reported, instead of ending the program unsaved.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved);
    }
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction saved {};
};

// The file the new bytes go to, in the target's folder: unnamed (O_TMPFILE)
// where the file system has that, so that a kill leaves nothing behind, and
// named only for the moment before the rename. Removed unless it replaced the
// target.
class NewFile {
public:
    explicit NewFile(const std::string& target) : target(target) {
        fd = open(ParentFolder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) return;
        name = ParentFolder(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) name.clear();
    }
    ~NewFile() {
        if (fd >= 0) close(fd);
        if (!name.empty()) unlink(name.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Descriptor() const { return fd; }

    // Closes the file and puts it in the target's place.
    bool Replace() {
        if (name.empty() && !GiveName()) return false;
        const int closed = close(fd);
        fd = -1;
        if (closed != 0 || rename(name.c_str(), target.c_str()) != 0) return false;
        name.clear();
        return true;
    }

private:
    bool GiveName() {
        std::string source = "/proc/self/fd/";
        source += std::to_string(fd);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string candidate = ParentFolder(target) + "/" + TemporaryPrefix(target) + RandomSuffix();
            if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    const std::string& target;
    int fd = -1;
    std::string name;  // empty while the file has none
};

// WriteFileAtomically's work; 0 or the errno value of the failure, taken
// before the new file's clean-up can change errno.
int ReplaceFile(const std::string& path, std::string_view bytes, FileAccess fileAccess, mode_t* droppedFrom) {
    const std::string target = FinalPath(path);
    if (target.empty()) return ENOENT;
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && !S_ISREG(old.st_mode)) return EINVAL;
    // A file made read-only is to be left alone, also by root, whom the
    // permission check alone would let through.
    if (exists && ((old.st_mode & S_IWUSR) == 0 || access(target.c_str(), W_OK) != 0)) return EACCES;
    const mode_t oldMode = exists ? old.st_mode & kPermissionBits : kNewFileMode;
    const mode_t mode = fileAccess == FileAccess::kOwnerOnly ? oldMode & ~kOthersBits : oldMode;

    RemoveLeftovers(target);
    const FileSizeSignalIgnored fileSizeSignal;
    NewFile file(target);
    if (file.Descriptor() < 0) return errno;
    bool ok = WriteAll(file.Descriptor(), bytes);
    if (ok && exists) KeepOwner(file.Descriptor(), old);
    // After the owner: changing it may clear the set-user-ID bit.
    ok = ok && fchmod(file.Descriptor(), mode) == 0;
    ok = ok && fsync(file.Descriptor()) == 0;
    if (!ok || !file.Replace()) return errno != 0 ? errno : EIO;
    SyncFolder(ParentFolder(target));
    if (droppedFrom && mode != oldMode) *droppedFrom = oldMode;
    return 0;
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view bytes, FileAccess fileAccess,
                        mode_t* droppedFrom) {
    if (droppedFrom) *droppedFrom = 0;
    errno = 0;
    const int error = ReplaceFile(path, bytes, fileAccess, droppedFrom);
    if (error == 0) return 0;
    errno = error;
    return -1;
}
