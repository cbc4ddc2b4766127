#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Texts.h"

// One language's table of texts, in the order of TextId (Texts.cpp holds the
// Chinese one, TextsEnglish.cpp the English one).
struct TextEntry {
    TextId id;
    std::string_view text;
};

template <size_t N>
constexpr bool InIdOrder(const TextEntry (&table)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(table[i].id) != i) return false;
    return N == static_cast<size_t>(TextId::kCount);
}

// The English pattern of `id`; empty when the main table's text is English
// already (the command line's own messages, the simulator's).
std::string_view EnglishText(TextId id);
