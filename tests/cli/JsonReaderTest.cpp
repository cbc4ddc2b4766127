// The JSON reader that judges quorvel-cli's output must itself refuse what
// is not JSON, or a broken output would pass.

#include <gtest/gtest.h>

#include <string>

#include "tests/cli/JsonReader.h"

namespace {

TEST(JsonReader, RefusesWhatIsNotOneJsonValue) {
    const char* const cases[] = {
        "",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\":1} x",
        "{\"a\":1,\"a\":2}",
        "01",
        "1.",
        "-",
        "tru",
        "\"\xb4\"",      // not UTF-8
        "\"\xc0\x80\"",  // an overlong form
        "\"\\ud800\"",   // half a surrogate pair
        "\"a\nb\"",      // a raw control character
        "\"\\x41\"",     // no such escape
        "{\"a\" 1}",
        "[",
    };
    for (const char* text : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(ParseJson(text, value, error)) << "accepted: " << text;
    }
}

TEST(JsonReader, KeepsMembersInTheirOrderAndDecodesEscapes) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(
        ParseJson(" {\"z\":[1,-2.5e3,true,false,null],\"a\":\"\\u5fc3\\ud83d\\ude00\\\"\"}\n", value, error))
        << error;
    ASSERT_EQ(value.kind, JsonValue::Kind::Object);
    EXPECT_EQ(value.keys, (std::vector<std::string>{"z", "a"}));
    const JsonValue* list = value.Member("z");
    ASSERT_TRUE(list && list->kind == JsonValue::Kind::Array);
    ASSERT_EQ(list->items.size(), 5u);
    EXPECT_EQ(list->items[1].number, -2500);
    EXPECT_EQ(list->items[4].kind, JsonValue::Kind::Null);
    EXPECT_EQ(value.Member("a")->text, "心\xF0\x9F\x98\x80\"");
}

}  // namespace
