#include "sim/TerminalLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "platform/EndingSignals.h"
#include "sim/DtuEngine.h"
#include "sim/PseudoTerminal.h"

namespace {

// While no slave fd is open the master reports a hang-up (and reads fail with
// EIO) until the application opens the port again; look again this often.
constexpr int kHangupRetryMs = 20;
constexpr size_t kReadChunk = 4096;
// Closing the master throws away what the application has not read yet; an
// unplug waits at most this long for it to take the last answer, and at least
// the settle time when it never sees the answer waiting.
constexpr int kUnplugDrainMs = 1000;
constexpr int kUnplugSettleMs = 100;
constexpr int kDrainLookMs = 5;
// How often a leftover exclusive flag is looked for.
constexpr int kLeftoverLookMs = 200;

int stopPipe[2] = {-1, -1};
volatile sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    const int saved = errno;
    stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

// The stop signals wake poll() through a pipe, so a signal that arrives just
// before poll() is not missed.
bool InstallStopSignals() {
    if (::pipe(stopPipe) != 0) return false;
    for (int fd : stopPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (!CatchEndingSignals(OnStopSignal)) return false;
    // A parent that closed its end of our stdout/stderr must not kill us.
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

int StopSignal() {
    return stopSignal;
}

namespace {

uint64_t NowUs() {
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

int PollTimeoutMs(uint64_t nextUs, bool hungUp) {
    int timeout = -1;
    if (nextUs != DtuEngine::kNoOutput) {
        const uint64_t now = NowUs();
        const uint64_t waitUs = nextUs > now ? nextUs - now : 0;
        const uint64_t waitMs = (waitUs + 999) / 1000;
        timeout = waitMs > INT_MAX ? INT_MAX : static_cast<int>(waitMs);
    }
    if (hungUp && (timeout < 0 || timeout > kHangupRetryMs)) timeout = kHangupRetryMs;
    if (timeout < 0 || timeout > kLeftoverLookMs) timeout = kLeftoverLookMs;
    return timeout;
}

// Reads what the application sent; false when the master reports that no
// slave is open.
bool ReceiveAll(PseudoTerminal& terminal, DtuEngine& engine) {
    uint8_t buffer[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(terminal.MasterFd(), buffer, sizeof buffer);
        if (n > 0) {
            engine.SetLineSpeed(terminal.LineSpeed());
            engine.Receive(buffer, static_cast<size_t>(n), NowUs());
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void SendDue(PseudoTerminal& terminal, DtuEngine& engine) {
    const std::string due = engine.TakeOutput(NowUs());
    size_t offset = 0;
    while (offset < due.size()) {
        const ssize_t n = ::write(terminal.MasterFd(), due.data() + offset, due.size() - offset);
        if (n > 0) {
            offset += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // nobody is draining the line: the rest is lost, as on a real wire
        }
    }
}

}  // namespace

LoopEnd ServeTerminal(PseudoTerminal& terminal, DtuEngine& engine, uint64_t unplugAfter) {
    bool hungUp = false;
    int drainWaitMs = 0;
    bool sawUnread = false;
    uint64_t leftoverLookedUs = 0;
    for (;;) {
        if (NowUs() - leftoverLookedUs >= uint64_t{kLeftoverLookMs} * 1000) {
            terminal.ClearLeftoverExclusive();
            leftoverLookedUs = NowUs();
        }
        if (unplugAfter > 0 && engine.CommandsReceived() >= unplugAfter && !engine.OutputPending()) {
            // Written bytes reach the slave's queue a moment later, so an
            // empty queue alone does not prove the application read them.
            const bool unread = terminal.UnreadBytes() > 0;
            sawUnread = sawUnread || unread;
            const bool taken = sawUnread ? !unread : drainWaitMs >= kUnplugSettleMs;
            if (taken || drainWaitMs >= kUnplugDrainMs) return LoopEnd::Unplugged;
            pollfd stop = {stopPipe[0], POLLIN, 0};
            if (::poll(&stop, 1, kDrainLookMs) > 0) return LoopEnd::Stopped;
            drainWaitMs += kDrainLookMs;
            continue;
        }
        pollfd fds[2] = {{stopPipe[0], POLLIN, 0}, {terminal.MasterFd(), POLLIN, 0}};
        // A hung-up master reports POLLHUP at once, every time: leave it out
        // of the poll for a moment instead of spinning on it.
        const nfds_t count = hungUp ? 1 : 2;
        const int ready = ::poll(fds, count, PollTimeoutMs(engine.NextOutputUs(), hungUp));
        if (ready < 0 && errno != EINTR) return LoopEnd::Failed;
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) return LoopEnd::Stopped;

        if (hungUp) {
            hungUp = false;  // look again
        } else if ((fds[1].revents & POLLIN) != 0) {
            hungUp = !ReceiveAll(terminal, engine);
        } else if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
            hungUp = true;
        }
        SendDue(terminal, engine);
    }
}
