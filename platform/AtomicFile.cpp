#include "platform/AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr mode_t kPermissionBits = 07777;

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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = FinalPath(path);
    if (target.empty()) return -1;
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return -1;

    // mkstemp creates the file with mode 0600, the mode a new settings file gets.
    std::string temporary = ParentFolder(target) + "/." + BaseName(target) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    bool ok = WriteAll(fd, bytes);
    if (ok && exists) {
        KeepOwner(fd, old);
        ok = fchmod(fd, old.st_mode & kPermissionBits) == 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return -1;
    }
    SyncFolder(ParentFolder(target));
    return 0;
}
