#pragma once

#include <cstdint>

#include "platform/Result.h"

// How each character is framed on the line: data bits (5 to 8), parity ('N'
// none, 'E' even, 'O' odd) and stop bits (1 or 2). Open gives 8N1.
constexpr uint8_t kFewestDataBits = 5;
constexpr uint8_t kMostDataBits = 8;

struct CharFrame {
    uint8_t dataBits = 8;
    char parity = 'N';
    uint8_t stopBits = 1;

    bool operator==(const CharFrame&) const = default;
};

// kRefused, saying why, for a frame no UART makes.
Result ValidCharFrame(const CharFrame& frame);
