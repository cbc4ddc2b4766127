#include "platform/posix/HangUpWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr int kForever = -1;

}  // namespace

HangUpWatch::HangUpWatch(int fd, std::function<void()> onHangUp) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    stopRead = fds[0];
    stopWrite = fds[1];
    try {
        thread = std::thread([this, fd, onHangUp = std::move(onHangUp)] { Wait(fd, onHangUp); });
    } catch (const std::system_error&) {
        // No thread: nothing to stop; the pipe is closed below as after a stop.
    }
}

HangUpWatch::~HangUpWatch() {
    if (stopWrite >= 0) close(stopWrite);  // the thread sees the pipe's end
    if (thread.joinable()) thread.join();
    if (stopRead >= 0) close(stopRead);
}

// Only POLLRDHUP is asked for: poll() then reports POLLHUP, POLLERR and
// POLLNVAL besides, so data arriving does not wake the thread. A terminal never
// reports POLLRDHUP; a socket reports it when the server closes the connection,
// which alone is no POLLHUP.
void HangUpWatch::Wait(int fd, const std::function<void()>& onHangUp) const {
    pollfd watched[2] = {{fd, POLLRDHUP, 0}, {stopRead, POLLIN, 0}};
    for (;;) {
        const int ready = poll(watched, 2, kForever);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || watched[1].revents != 0) return;
        if (watched[0].revents != 0) {
            onHangUp();
            return;
        }
    }
}
