#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/CodePage.h"

// Chinese text as the device and a settings file hold it: `utf8` in GBK.
// A text GBK cannot hold fails the test.
inline std::string Gbk(std::string_view utf8) {
    std::string bytes;
    EXPECT_TRUE(ConvertText("UTF-8", "GBK", utf8, bytes)) << utf8;
    return bytes;
}
