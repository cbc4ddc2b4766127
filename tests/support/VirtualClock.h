#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

// A clock whose sleeps return at once and only advance virtual time, so a
// minute-long handshake runs in microseconds.
class VirtualClock final : public Clock {
public:
    void SleepMs(uint32_t ms) override {
        now += ms;
        ++sleeps;
        if (onSleep) onSleep(now);
    }
    uint64_t NowMs() override { return now; }

    uint64_t now = 0;
    uint64_t sleeps = 0;
    // Runs after every sleep (tests use it to stop a handshake or deliver data).
    std::function<void(uint64_t nowMs)> onSleep;
};
