#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenFailure.h"
#include "platform/SerialLine.h"
#include "tests/support/VirtualClock.h"

// Bytes the device sends, readable from a virtual time on.
struct Arrival {
    uint64_t atMs;
    std::string data;
};

// A serial line whose device is a script: bytes arrive at given virtual times,
// and a responder sees every write and may schedule arrivals.
class ScriptedLine final : public SerialLine {
public:
    explicit ScriptedLine(VirtualClock& clock) : clock(clock) {}

    // `data` becomes readable once the virtual clock reaches `atMs`.
    void Arrive(uint64_t atMs, std::string_view data);
    void Arrive(const std::vector<Arrival>& arrivals) {
        for (const Arrival& a : arrivals) Arrive(a.atMs, a.data);
    }
    // `data` becomes readable `delayMs` after now.
    void ArriveIn(uint64_t delayMs, std::string_view data) { Arrive(clock.now + delayMs, data); }
    // The adapter is pulled: everything fails from now on.
    void Unplug() { gone = true; }
    // The line takes `bytes` more bytes, then no more: every later write times
    // out, as with flow control held.
    void HoldWritesAfter(size_t bytes) { writeRoom = bytes; }

    std::function<void(std::string_view written)> onWrite;

    std::string written;     // every byte written, in order
    std::string openedName;  // the last name passed to Open
    uint32_t openedBaud = 0;
    std::optional<OpenFailure> openFailure;  // how Open fails; none: it opens
    int purges = 0;
    size_t maxReadRequest = 0;      // the largest length asked of Read
    std::vector<size_t> readSizes;  // the count each Read returned
    uint32_t lastWriteTimeoutMs = 0;
    CharFrame frame;  // the last frame set
    // Purges and writes in order: "purge rx", "purge tx", "purge rx+tx", "write".
    std::vector<std::string> events;

    Result Open(const std::string& name, uint32_t baud) override;
    void Close() override {
        open = false;
        gone = false;
    }
    bool IsOpen() const override { return open; }
    size_t Waiting() override;
    size_t Read(uint8_t* buffer, size_t length) override;
    size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) override;
    void Purge(bool rx, bool tx) override;
    bool DeviceGone() const override { return gone; }
    Result SetFrame(const CharFrame& newFrame) override {
        frame = newFrame;
        return Result::Ok();
    }

private:
    struct Pending {
        uint64_t atMs;
        std::string data;
    };
    void Deliver();

    VirtualClock& clock;
    std::deque<Pending> pending;  // ordered by arrival time
    std::string received;         // arrived, not yet read
    bool open = false;
    bool gone = false;
    std::optional<size_t> writeRoom;  // none: every write is taken whole
};
