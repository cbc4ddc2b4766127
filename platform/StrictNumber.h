#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// A whole number as a person or a file writes it for a setting: decimal
// digits only (leading zeros allowed), no sign, no blank, nothing after them,
// and within the range of T. Nothing for any other text, "" included.
// (The block's own texts are read as the device reads them: DecimalValue.)
template <typename T>
std::optional<T> StrictNumber(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    T value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
