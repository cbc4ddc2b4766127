#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Copies `src` into the fixed area `dst` of `capacity` bytes, cutting it so that
// the terminating zero always fits, and zero-fills the rest of the area.
// Returns the number of bytes copied (without the terminator).
// This is the one place where text goes into a fixed-size buffer.
inline size_t CopyText(char* dst, size_t capacity, std::string_view src) {
    if (capacity == 0) return 0;
    const size_t n = src.size() < capacity - 1 ? src.size() : capacity - 1;
    if (n > 0) std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, capacity - n);
    return n;
}

template <size_t N>
size_t CopyText(char (&dst)[N], std::string_view src) {
    return CopyText(dst, N, src);
}

// The text held in a fixed area: up to its first zero byte, never beyond the area.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}
