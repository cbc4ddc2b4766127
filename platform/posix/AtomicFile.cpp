#include "platform/AtomicFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "platform/FileError.h"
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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the file `name` in `folderFd` unless a save holds it. A save holds
// its temporary file (flock) from its creation to its rename, so a file no one
// holds is what a killed save left. It is removed while held here, so that no
// save can take it up meanwhile (see NewFile::CreateNamed).
void RemoveIfAbandoned(int folderFd, const char* name) {
    const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
        unlinkat(folderFd, name, 0);
    close(fd);
}

// Removes the files named as temporary files of `target` that no running save
// holds: what a write killed between creating and renaming a named temporary
// file left behind (a full copy of the settings, passwords included). The
// temporary file of a save running at the same time (the window and
// quorvel-cli on one file) stays.
void RemoveLeftovers(const std::string& target) {
    DIR* folder = opendir(ParentFolder(target).c_str());
    if (!folder) return;
    const std::string prefix = TemporaryPrefix(target);
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(folder)) {
        if (IsTemporaryName(entry->d_name, prefix)) leftovers.emplace_back(entry->d_name);
    }
    for (const std::string& name : leftovers) RemoveIfAbandoned(dirfd(folder), name.c_str());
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

// The kernel's protected-symlinks rule: in a sticky folder that others may
// write to (/tmp), a link is followed only when it belongs to the one
// following it or to the folder's owner. Anyone can plant a link there, and
// this writer resolves links itself, where the kernel's rule does not reach.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (stat(ParentFolder(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == geteuid() || linkInfo.st_uid == folder.st_uid;
}

// The file a path finally names: symbolic links are followed so that a link
// itself is not replaced by a plain file. 0, or ENOENT for a dangling link,
// ELOOP for a link that may not be followed (MayFollowLink) and EMLINK for a
// chain of links without end.
int FinalPath(const std::string& path, std::string& target) {
    constexpr int kMaxLinks = 40;  // as the kernel's limit
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (links > 0) return ENOENT;
            target = current;  // a new file
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return 0;
        }
        if (!MayFollowLink(current, info)) return ELOOP;
        std::string linked(PATH_MAX, '\0');
        const ssize_t length = readlink(current.c_str(), linked.data(), linked.size());
        if (length < 0 || static_cast<size_t>(length) >= linked.size()) return ENOENT;
        linked.resize(static_cast<size_t>(length));
        current = linked.starts_with('/') ? linked : ParentFolder(current) + "/" + linked;
    }
    return EMLINK;
}

// The file the new bytes go to, in the target's folder: unnamed (O_TMPFILE)
// where the file system has that, so that a kill leaves nothing behind, and
// named only for the moment before the rename. Held (flock) while it lives,
// so that no other save takes it for a leftover. Removed unless it replaced
// the target.
class NewFile {
public:
    explicit NewFile(const std::string& target) : target(target) {
        fd = open(ParentFolder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
        if (fd < 0) {
            error = CreateNamed();
        } else if (flock(fd, LOCK_EX) != 0) {
            error = errno;
        }
    }
    ~NewFile() {
        if (!name.empty()) unlink(name.c_str());
        if (fd >= 0) close(fd);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // 0 when the file is there to be written; otherwise the errno value of
    // its creation.
    int Error() const { return error; }
    int Descriptor() const { return fd; }

    // Puts the file in the target's place; 0 or the errno value of the step
    // that failed. Closed only after the rename: until then it is held.
    int Replace() {
        if (name.empty()) {
            if (const int failed = GiveName(); failed != 0) return failed;
        }
        if (rename(name.c_str(), target.c_str()) != 0) return errno;
        name.clear();
        // The bytes are synced and in place: the close can no longer lose them.
        close(fd);
        fd = -1;
        return 0;
    }

private:
    // A named temporary file, held before the rename. Between its creation
    // and the lock another save may take it for a leftover and remove it; its
    // name then no longer names it, and another name is tried.
    int CreateNamed() {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            name = ParentFolder(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0) {
                name.clear();
                return errno;
            }
            if (flock(fd, LOCK_EX) != 0) return errno;
            struct stat held {};
            struct stat named {};
            if (fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 && SameFile(held, named)) return 0;
            name.clear();  // the name may be another save's by now
            close(fd);
            fd = -1;
        }
        return EEXIST;
    }

    int GiveName() {
        std::string source = "/proc/self/fd/";
        source += std::to_string(fd);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string candidate = ParentFolder(target) + "/" + TemporaryPrefix(target) + RandomSuffix();
            if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name = std::move(candidate);
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    const std::string& target;
    int fd = -1;
    int error = 0;
    std::string name;  // empty while the file has none
};

// WriteFileAtomically's work; 0 or the errno value of the failure, taken
// before the new file's clean-up can change errno.
int ReplaceFile(const std::string& path, std::string_view bytes, FileAccess fileAccess, mode_t* droppedFrom) {
    std::string target;
    if (const int error = FinalPath(path, target); error != 0) return error;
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
    NewFile file(target);
    if (file.Error() != 0) return file.Error();
    // Each failure's own errno value, taken at once: the calls whose failures
    // are ignored (the owner, the leftovers) may have left theirs in errno.
    if (!WriteAll(file.Descriptor(), bytes)) return errno;
    if (exists) KeepOwner(file.Descriptor(), old);
    // After the owner: changing it may clear the set-user-ID bit.
    if (fchmod(file.Descriptor(), mode) != 0) return errno;
    if (fsync(file.Descriptor()) != 0) return errno;
    if (const int error = file.Replace(); error != 0) return error;
    SyncFolder(ParentFolder(target));
    if (droppedFrom && mode != oldMode) *droppedFrom = oldMode;
    return 0;
}

}  // namespace

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

Result WriteFileAtomically(const std::string& path, std::string_view bytes, FileAccess fileAccess,
                           mode_t* droppedFrom) {
    if (droppedFrom) *droppedFrom = 0;
    const int error = ReplaceFile(path, bytes, fileAccess, droppedFrom);
    return error == 0 ? Result::Ok() : FileWriteFailure(error);
}
