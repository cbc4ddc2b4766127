/*
 * Drives one terminal file descriptor with plain POSIX calls: Open puts it in raw mode at a speed,
 * Write sends bytes, ReadUntil and Ask poll for an answer against one deadline, and WaitForHangUp
 * waits for the far end to go away. Every call after Open acts on fd, which Close resets to -1 and
 * the destructor closes, so Open must succeed first.
 */
#include "tests/integration/RawTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace {

// Only 1200 and 115200 are mapped; any other rate, 57600 for example, falls back to B9600.
speed_t SpeedCode(uint32_t baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

// Clamped at 0 because a negative timeout makes poll wait without end; once the deadline has
// passed, poll only checks readiness and returns.
int MsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool RawTerminal::Open(const std::string& path, uint32_t baud) {
    Close();
    // O_NOCTTY keeps the terminal from becoming the controlling terminal, and O_NONBLOCK keeps
    // open and later reads from blocking; ReadUntil waits through poll instead.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, SpeedCode(baud));
    ::tcsetattr(fd, TCSANOW, &settings);
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

void RawTerminal::Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool RawTerminal::Write(const std::string& bytes) {
    // One write call only: a partial write counts as a failure.
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::string RawTerminal::ReadUntil(const std::string& terminator, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    // Loops until the gathered bytes end with the terminator; with "\n" the answer "OK\r\n" ends
    // the loop, while "OK\r" keeps it waiting.
    while (bytes.size() < terminator.size() ||
           bytes.compare(bytes.size() - terminator.size(), std::string::npos, terminator) != 0) {
        pollfd waiting = {fd, POLLIN, 0};
        // A timeout, a poll error or readiness without POLLIN (a hang-up alone) ends the read, and
        // the bytes gathered so far are returned.
        if (::poll(&waiting, 1, MsLeft(deadline)) <= 0 || (waiting.revents & POLLIN) == 0) break;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

std::string RawTerminal::Ask(const std::string& command, int timeoutMs) {
    if (!Write(command + "\r\n")) return "(write failed)";
    return ReadUntil("\n", timeoutMs);
}

bool RawTerminal::WaitForHangUp(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd waiting = {fd, POLLIN, 0};
        // A timeout gives false; POLLHUP, POLLERR, or a read that returns 0 or fails gives true;
        // other data is read, dropped, and the wait goes on.
        if (::poll(&waiting, 1, MsLeft(deadline)) <= 0) return false;
        if ((waiting.revents & (POLLHUP | POLLERR)) != 0) return true;
        char buffer[256];
        if (::read(fd, buffer, sizeof buffer) <= 0) return true;  // data still in flight is skipped
    }
}
