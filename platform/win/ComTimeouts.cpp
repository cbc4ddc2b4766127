#include "platform/win/ComTimeouts.h"

#include <algorithm>

namespace {

constexpr DWORD kShortestWriteMs = 1;

}  // namespace

COMMTIMEOUTS ComTimeouts(uint32_t writeTimeoutMs) {
    COMMTIMEOUTS timeouts{};
    // MAXDWORD with both read totals 0: ReadFile returns at once, even with nothing read.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = std::max<DWORD>(writeTimeoutMs, kShortestWriteMs);
    return timeouts;
}
