#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

// A tmpfs of a few pages at `path`, filled up: every write to it fails with
// ENOSPC. Mounting needs root (CI runs as root); it is detached again with
// the object.
class FullFileSystem {
public:
    explicit FullFileSystem(const std::string& path) : path(path) {
        std::filesystem::create_directory(path);
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0) {
            why = std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~FullFileSystem() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return why; }
    // Fills what is left with a file of its own.
    void Fill() const {
        const int fd = ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    std::string path;
    bool mounted = false;
    std::string why;
};
