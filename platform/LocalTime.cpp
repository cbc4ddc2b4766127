/*
 * Computes the local time of day in milliseconds by splitting one system clock reading into local
 * calendar fields plus its millisecond remainder.
 */
#include "platform/LocalTime.h"

#include <chrono>
#include <ctime>

uint64_t LocalMsOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // The calendar fields hold whole seconds only; the milliseconds come from the same reading, so
    // 12:00:01.250 gives (43200 + 1) * 1000 + 250 = 43201250.
    const uint64_t ms = static_cast<uint64_t>(sinceEpoch.count() % 1000);
    return ((static_cast<uint64_t>(local.tm_hour) * 60 + static_cast<uint64_t>(local.tm_min)) * 60 +
            static_cast<uint64_t>(local.tm_sec)) *
               1000 +
           ms;
}
