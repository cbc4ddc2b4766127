#include "platform/posix/TermiosLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/OpenFailure.h"
#include "platform/PortList.h"
#include "platform/Texts.h"
#include "platform/posix/HangUpWatch.h"
#include "platform/posix/LineSettings.h"
#include "platform/posix/PortLock.h"

namespace {

constexpr int kNoFd = -1;

// poll() results that mean the terminal is hung up: a USB adapter pulled out,
// or the master of a pseudo-terminal closed.
constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;

OpenFailure FailureOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case EIO:  // a ttyS node whose UART is absent
            return OpenFailure::kNotFound;
        case EACCES:
        case EPERM:
            return OpenFailure::kPermissionDenied;
        case EBUSY:
        case EWOULDBLOCK:
            return OpenFailure::kBusy;
        default:
            return OpenFailure::kOther;
    }
}

// The ports this program has open, for a signal handler that must release
// them (provisioning holds one per worker): in each slot the descriptor plus
// one shifted left by one, the low bit set once we make it exclusive; 0 for a
// free slot. A line that finds no free slot is simply not released by the
// handler (its lock still goes with the process).
constexpr size_t kHeldPortSlots = 256;
std::atomic<int> heldPorts[kHeldPortSlots];
static_assert(std::atomic<int>::is_always_lock_free, "read in signal handlers");

int HeldPortValue(int fd, bool exclusive) {
    return (fd + 1) << 1 | (exclusive ? 1 : 0);
}

std::atomic<int>* TakeHeldPortSlot(int fd) {
    for (std::atomic<int>& slot : heldPorts) {
        int free = 0;
        if (slot.compare_exchange_strong(free, HeldPortValue(fd, false))) return &slot;
    }
    return nullptr;
}

// Clears and closes what `held` (a slot's value) names.
void ReleaseHeld(int held) {
    const int fd = (held >> 1) - 1;
    if ((held & 1) != 0) ioctl(fd, TIOCNXCL);
    close(fd);  // the lock goes with the last descriptor
}

// The errors with which the kernel answers on a terminal whose device is gone.
bool IsHangUpError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

class TermiosLine final : public SerialLine {
public:
    explicit TermiosLine(Clock& clock) : clock(clock) {}
    ~TermiosLine() override { Close(); }

    Result Open(const std::string& name, uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return fd != kNoFd; }
    size_t Waiting() override;
    size_t Read(uint8_t* buffer, size_t length) override;
    size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) override;
    void Purge(bool rx, bool tx) override;
    bool DeviceGone() const override { return gone; }
    Result SetFrame(const CharFrame& frame) override;
    void WatchHangUp(std::function<void()> notify) override;

private:
    bool Usable() const { return fd != kNoFd && !gone; }
    void NoteError(int error) { gone = gone || IsHangUpError(error); }
    Result TakeExclusive(const std::string& name);
    bool WaitWritable(uint64_t deadlineMs);
    void StartWatch();

    Clock& clock;
    std::function<void()> onHangUp;
    // While open and onHangUp is set; stopped before the descriptor closes.
    std::unique_ptr<HangUpWatch> watch;
    int fd = kNoFd;
    bool gone = false;
    bool exclusive = false;  // we set TIOCEXCL and clear it again on close
    std::atomic<int>* heldSlot = nullptr;
};

Result TermiosLine::Open(const std::string& name, uint32_t baud) {
    Close();
    std::string path;
    switch (CheckPortName(name, path)) {
        case PortNameCheck::Accepted:
            break;
        case PortNameCheck::Missing:
            return OpenFailed(OpenFailure::kNotFound, name);
        case PortNameCheck::Refused:
            return OpenFailed(OpenFailure::kRefusedName, name);
        case PortNameCheck::OwnTerminal:
            return OpenFailed(OpenFailure::kOwnTerminal, name);
    }
    if (baud == 0) return OpenFailed(OpenFailure::kBadSpeed, name);

    fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd == kNoFd) {
        // Only a privileged process gets past a set exclusive flag; for anyone
        // else a flag that nobody's lock stands behind was left by a program
        // that was killed, and it is worth saying so.
        if (errno == EBUSY && !SomeoneLocks(path)) return OpenFailed(OpenFailure::kExclusiveLeftBehind, name);
        return OpenFailed(FailureOfErrno(errno), name);
    }
    heldSlot = TakeHeldPortSlot(fd);

    Result result = TakeExclusive(name);
    if (result) result = ApplyLineSettings(fd, baud, name);
    if (!result) {
        Close();
        return result;
    }
    tcflush(fd, TCIOFLUSH);
    StartWatch();
    return Result::Ok();
}

Result TermiosLine::SetFrame(const CharFrame& frame) {
    if (!Usable()) return Result::Failure(Status::kDeviceGone, Text(TextId::kLineNotOpen));
    return ApplyCharFrame(fd, frame);
}

void TermiosLine::WatchHangUp(std::function<void()> notify) {
    watch.reset();
    onHangUp = std::move(notify);
    if (fd != kNoFd) StartWatch();
}

void TermiosLine::StartWatch() {
    if (onHangUp) watch = std::make_unique<HangUpWatch>(fd, onHangUp);
}

// A Windows COM port opened without sharing refuses every second open. On Linux
// TIOCEXCL alone does not stop root (CAP_SYS_ADMIN bypasses it) and flock()
// alone does not stop programs that never lock, so we need both. The lock comes
// first: when it is refused the other holder's exclusive flag stays untouched.
// The lock, not the flag, says whether the port is busy: the flag belongs to
// the terminal and outlives a program killed with SIGKILL, while its lock goes
// with it. So a flag found set under a lock we got is a leftover, and we take
// the port over.
Result TermiosLine::TakeExclusive(const std::string& name) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return OpenFailed(FailureOfErrno(errno), name);
    if (heldSlot)
        *heldSlot = HeldPortValue(fd, true);  // before the flag, so that a signal never leaves it set
    if (ioctl(fd, TIOCEXCL) != 0) return OpenFailed(FailureOfErrno(errno), name);
    exclusive = true;
    return Result::Ok();
}

void TermiosLine::Close() {
    if (fd == kNoFd) return;
    watch.reset();  // its thread polls the descriptor, whose number the next open may reuse
    // The exclusive flag belongs to the terminal, not to our descriptor: while
    // the terminal stays allocated (a pseudo-terminal's master keeps it, and so
    // does any other process holding it open) the flag would outlive us and
    // refuse our own reopen as a normal user.
    if (exclusive) ioctl(fd, TIOCNXCL);
    // Only after the flag: a signal arriving in between releases the port twice, harmlessly.
    if (heldSlot) *heldSlot = 0;
    heldSlot = nullptr;
    close(fd);
    fd = kNoFd;
    gone = false;
    exclusive = false;
}

size_t TermiosLine::Waiting() {
    if (!Usable()) return 0;
    // The device's callers only read once enough bytes are waiting, so this is
    // where a pulled adapter must show: otherwise it looks like a silent device.
    pollfd state{fd, POLLIN, 0};
    if (poll(&state, 1, 0) > 0 && (state.revents & kHangUpEvents) != 0) {
        gone = true;
        return 0;
    }
    int count = 0;
    if (ioctl(fd, FIONREAD, &count) != 0) {
        NoteError(errno);
        return 0;
    }
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t TermiosLine::Read(uint8_t* buffer, size_t length) {
    if (!Usable() || length == 0) return 0;
    for (;;) {
        const ssize_t count = read(fd, buffer, length);
        if (count > 0) return static_cast<size_t>(count);
        if (count == 0) {
            // VMIN is 1, so end-of-file only comes from a hang-up.
            gone = true;
            return 0;
        }
        if (errno == EINTR) continue;
        NoteError(errno);  // EAGAIN: nothing has arrived yet
        return 0;
    }
}

size_t TermiosLine::Write(const uint8_t* data, size_t length, uint32_t timeoutMs) {
    if (!Usable()) return 0;
    const uint64_t deadlineMs = clock.NowMs() + timeoutMs;
    size_t total = 0;
    while (total < length) {
        const ssize_t count = write(fd, data + total, length - total);
        if (count > 0) {
            total += static_cast<size_t>(count);
            continue;
        }
        if (count == 0) break;  // the driver took nothing: give up as after a failed step
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
            NoteError(errno);
            break;
        }
        if (!WaitWritable(deadlineMs)) break;
    }
    return total;
}

// Waits until the driver's transmit queue has room again, at most until the
// deadline. False on time-out, failure or hang-up.
bool TermiosLine::WaitWritable(uint64_t deadlineMs) {
    for (;;) {
        const uint64_t now = clock.NowMs();
        if (now >= deadlineMs) return false;
        const int waitMs = static_cast<int>(std::min<uint64_t>(deadlineMs - now, INT_MAX));
        pollfd state{fd, POLLOUT, 0};
        const int ready = poll(&state, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if ((state.revents & kHangUpEvents) != 0) {
            gone = true;
            return false;
        }
        return true;
    }
}

void TermiosLine::Purge(bool rx, bool tx) {
    if (!Usable() || (!rx && !tx)) return;
    const int queues = rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH);
    if (tcflush(fd, queues) != 0) NoteError(errno);
}

}  // namespace

void ReleaseHeldPort() {
    for (std::atomic<int>& slot : heldPorts)
        if (const int held = slot.exchange(0); held != 0) ReleaseHeld(held);
}

std::unique_ptr<SerialLine> MakeTermiosLine() {
    return std::make_unique<TermiosLine>(SystemClock());
}

std::unique_ptr<SerialLine> MakeSystemLine() {
    return MakeTermiosLine();
}
