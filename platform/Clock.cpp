/*
 * Provides the process-wide real clock: one function-local instance built on first call, whose
 * time comes from steady_clock and whose sleeps block the calling thread.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {

class SteadyClock final : public Clock {
public:
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    bool RealTime() const override { return true; }

    uint64_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
};

}  // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}
