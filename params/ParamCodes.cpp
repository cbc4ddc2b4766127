/*
 * Converts the block's parity, flow control, debug and work mode texts to device codes and back,
 * and reads decimal texts the way atoi does, except that the result saturates.
 */
#include "params/ParamCodes.h"

#include <cstdint>
#include <limits>

namespace {

// Taken from kParityNames, so these comparisons use exactly the table's texts.
constexpr std::string_view kNoParity = kParityNames[0];
constexpr std::string_view kOddParity = kParityNames[1];
constexpr std::string_view kEvenParity = kParityNames[2];

}  // namespace

const char* ParityFromDevice(char digit) {
    if (digit == '0') return kNoParity.data();
    if (digit == '2') return kEvenParity.data();
    return kOddParity.data();
}

char ParityToDevice(std::string_view parity) {
    if (parity == kNoParity) return '0';
    if (parity == kOddParity) return '1';
    return '2';
}

int FlowControlToDevice(std::string_view flowControl) {
    return flowControl.starts_with("OFF") ? 0 : 1;
}

const char* DebugModeFromDevice(char digit) {
    return digit == '0' ? "OFF" : "ON";
}

char DebugModeToDevice(std::string_view debugMode) {
    return debugMode == "OFF" ? '0' : '1';
}

const char* WorkModeFromDevice(int32_t code) {
    for (const WorkMode& mode : kWorkModes) {
        if (DecimalValue(mode.code) == code) return mode.name;
    }
    return "";
}

const char* WorkModeToDevice(std::string_view workMode) {
    for (const WorkMode& mode : kWorkModes) {
        if (workMode == mode.name) return mode.code;
    }
    return nullptr;
}

int32_t DecimalValue(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // The limit is one past INT32_MAX so that "-2147483648" still yields INT32_MIN; clamping
    // inside the loop keeps long digit strings from overflowing int64.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // Only the positive side can pass the range: "3000000000" gives INT32_MAX, while the negative
    // side stops at exactly INT32_MIN.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
