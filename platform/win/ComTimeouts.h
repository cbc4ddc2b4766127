#pragma once

#include <windows.h>

#include <cstdint>

// The COM port's time-outs for one write that may wait `writeTimeoutMs`.
// Reads return at once with what has arrived: like the termios line, the
// device link polls Waiting() and paces itself by its Clock. A write's limit
// is a constant, never 0, which Windows takes as "wait for ever".
COMMTIMEOUTS ComTimeouts(uint32_t writeTimeoutMs);
