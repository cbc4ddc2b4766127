#pragma once

#include <cstdint>

// Every sleep and time-out of the device protocol goes through one Clock, so
// tests can replace it and run the protocol's time limits in virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    // Blocks the calling thread for `ms` milliseconds (virtual clocks just advance).
    virtual void SleepMs(uint32_t ms) = 0;

    // Monotonic time in milliseconds; only differences are meaningful.
    virtual uint64_t NowMs() = 0;

    // True when time is real time: a wait may then block on a line's
    // descriptor instead of sleeping on the clock (virtual clocks only advance).
    virtual bool RealTime() const { return false; }
};

// The real clock (steady_clock and this_thread::sleep_for). Thread-safe.
Clock& SystemClock();
