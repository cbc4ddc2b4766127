#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/CharFrame.h"
#include "platform/Result.h"
#include "platform/Texts.h"

// The operating system's serial port: the thin layer under CDtuDevice's port
// operations. One implementation per platform (termios on Linux) and a scripted
// one for tests. Not thread-safe: the device's callers keep their uses apart.
//
// A line that has seen a hang-up, EIO or end-of-file notes it: DeviceGone()
// stays true until Close(), and every further call does nothing.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens the port and applies speed, 8 data bits, no parity, 1 stop bit, raw
    // mode; other settings stay as the driver reports them. Purges both queues.
    // A failure is OpenFailed's result (platform/OpenFailure.h): why, for the log.
    virtual Result Open(const std::string& name, uint32_t baud) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Bytes waiting in the receive queue; 0 when closed, gone or on error.
    virtual size_t Waiting() = 0;

    // Reads at most `length` bytes that have already arrived; never blocks.
    // Returns the count read.
    virtual size_t Read(uint8_t* buffer, size_t length) = 0;

    // Writes `length` bytes, waiting at most `timeoutMs` for the driver to take
    // them. Returns the count written.
    virtual size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) = 0;

    // Discards received bytes (rx) and/or bytes not yet sent (tx).
    virtual void Purge(bool rx, bool tx) = 0;

    virtual bool DeviceGone() const = 0;

    // Frames the characters of the open line as `frame` from now on, for a
    // peer that is not on 8N1 (a meter). A line that cannot change its frame
    // accepts only 8N1 and refuses the rest with kRefused.
    virtual Result SetFrame(const CharFrame& frame) {
        if (frame == CharFrame{}) return Result::Ok();
        return Result::Failure(Status::kRefused, Text(TextId::kLineCarries8N1Only));
    }

    // From now on, while the port is open, `onHangUp` is called once per open
    // port, on a thread of the line's own, as soon as the port hangs up, even
    // when nobody uses it; nullptr stops that. Close waits for a running call.
    // `onHangUp` only passes the news on: the line itself is still the
    // caller's, and DeviceGone shows the hang-up when the line is next used.
    // A line that cannot watch never calls it.
    virtual void WatchHangUp(std::function<void()> onHangUp) { (void)onHangUp; }
};
