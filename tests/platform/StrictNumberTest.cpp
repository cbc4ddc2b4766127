/*
 * Checks that StrictNumber accepts only plain decimal digits whose value fits the type, and
 * returns nullopt for anything else.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/StrictNumber.h"

namespace {

TEST(StrictNumber, DigitsOnlyWithinTheType) {
    struct Case {
        std::string_view text;
        std::optional<uint32_t> value;
    };
    // Leading zeros are allowed. 4294967296 is one past the uint32_t maximum and must be refused
    // rather than wrap around.
    const Case cases[] = {
        {"9600", 9600u},
        {"0", 0u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"0x10", std::nullopt},
        {"4294967296", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StrictNumber<uint32_t>(c.text), c.value) << '"' << c.text << '"';
}

// A signed type takes no sign either: a setting's number is never negative.
TEST(StrictNumber, SignedTypesRefuseASign) {
    EXPECT_EQ(StrictNumber<int>("-5"), std::nullopt);
    EXPECT_EQ(StrictNumber<int64_t>("65535"), 65535);
    // 9223372036854775808 is one past INT64_MAX.
    EXPECT_EQ(StrictNumber<int64_t>("9223372036854775808"), std::nullopt);
}

}  // namespace
