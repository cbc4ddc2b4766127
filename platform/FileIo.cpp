/*
 * Loops write and read on a descriptor until the whole buffer is written or end of file is
 * reached, retrying each call that EINTR interrupted.
 */
#include "platform/FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t kReadChunk = 65536;

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Without this return, a write that keeps taking zero bytes would loop forever.
        if (n == 0) {
            errno = EIO;  // nothing written and no reason given: not the errno of an earlier call
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool ReadAll(int fd, std::string& text) {
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Zero means end of file; on an error, `text` keeps the chunks appended before it.
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}
