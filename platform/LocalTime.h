#pragma once

#include <cstdint>

constexpr uint64_t kMsPerDay = 24ull * 60 * 60 * 1000;

// The local time of day now, in milliseconds since midnight (0 to kMsPerDay - 1).
// For time stamps a person reads; intervals and time-outs use the Clock.
uint64_t LocalMsOfDay();
