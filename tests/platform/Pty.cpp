/*
 * Implements the test pseudo-terminal and two polling helpers. Each wait is bounded by one
 * ten-second deadline, polled in one-millisecond steps, so a loaded machine slows a test down
 * without hanging it.
 */
#include "Pty.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/Clock.h"

namespace {

constexpr uint64_t kDeadlineMs = 10000;
constexpr uint32_t kPollStepMs = 1;

}  // namespace

PtyPair::PtyPair() {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling one. grantpt and
    // unlockpt must both succeed before the slave can be opened, and any failure leaves slavePath
    // empty, so Ok() is false.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return;
    if (grantpt(master) != 0 || unlockpt(master) != 0) return;
    if (const char* name = ptsname(master)) slavePath = name;
}

PtyPair::~PtyPair() {
    CloseMaster();
}

bool PtyPair::Send(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t count = write(master, data.data() + sent, data.size() - sent);
        if (count <= 0) return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

std::string PtyPair::Receive(size_t count) {
    std::string received;
    Clock& clock = SystemClock();
    const uint64_t deadline = clock.NowMs() + kDeadlineMs;
    while (received.size() < count && clock.NowMs() < deadline) {
        pollfd state{master, POLLIN, 0};
        // A poll that times out, or one without readable data, just loops again until the
        // deadline.
        if (poll(&state, 1, static_cast<int>(kPollStepMs)) <= 0 || (state.revents & POLLIN) == 0) continue;
        char chunk[256];
        // Reads at most the bytes still wanted, so nothing beyond `count` is taken off the master.
        const ssize_t got = read(master, chunk, std::min(sizeof chunk, count - received.size()));
        if (got > 0) received.append(chunk, static_cast<size_t>(got));
    }
    return received;
}

void PtyPair::CloseMaster() {
    if (master >= 0) close(master);
    master = -1;
}

bool WaitUntil(const std::function<bool()>& done) {
    Clock& clock = SystemClock();
    const uint64_t deadline = clock.NowMs() + kDeadlineMs;
    while (!done()) {
        if (clock.NowMs() >= deadline) return false;
        clock.SleepMs(kPollStepMs);
    }
    return true;
}

size_t OpenFdCount() {
    size_t count = 0;
    // The count includes "." and ".." and the directory's own descriptor. These are the same on
    // every call, so only differences between counts mean anything. If the folder cannot be
    // opened, the count is 0.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc/self/fd"), closedir);
    while (dir && readdir(dir.get()) != nullptr) ++count;
    return count;
}
