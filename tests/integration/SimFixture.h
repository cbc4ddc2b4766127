#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimProcess.h"

// Starts the simulator built with the tests, or fails the test.
inline void StartSim(SimProcess& sim, const std::vector<std::string>& options) {
    std::string error;
    ASSERT_TRUE(sim.Start(QUORVEL_DTUSIM, options, error)) << error;
}

// Waits up to `timeoutMs` for `condition`: pty data and the simulator's trace
// arrive asynchronously.
inline bool WaitUntil(int timeoutMs, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
