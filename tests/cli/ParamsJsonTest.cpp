// The block as quorvel-cli prints it with read --json: valid UTF-8 JSON
// whatever bytes the block holds, the collection commands limited by the
// count, and passwords masked per character.

#include <gtest/gtest.h>

#include <string>

#include "cli/ParamsJson.h"
#include "params/DtuParams.h"
#include "params/ParamFields.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "tests/cli/JsonReader.h"
#include "tests/support/GbkText.h"

namespace {

class ParamsJson : public ::testing::Test {
protected:
    ParamsJson() {
        ClearParams(params);
        ApplyParamDefaults(params);
    }

    // The block printed and parsed back; fails the test when it is no JSON.
    JsonValue Printed(bool showSecrets = false) {
        const std::string json = ParamsToJson(params, showSecrets);
        JsonValue value;
        std::string error;
        EXPECT_TRUE(ParseJson(json, value, error)) << error << "\n" << json;
        return value;
    }

    DtuParams params;
};

std::string TextOf(const JsonValue& object, const std::string& key) {
    const JsonValue* member = object.Member(key);
    return member && member->kind == JsonValue::Kind::String ? member->text : "<no text>";
}

TEST_F(ParamsJson, CollectCmdsFollowTheCountUpToSixteen) {
    struct Case {
        int8_t count;
        size_t printed;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {3, 3}, {16, 16}, {17, 16}, {127, 16}};
    for (size_t i = 0; i < kCollectCmdSlots; ++i) CopyText(params.collectCmds[i].deviceAddress, "7");
    for (const Case& c : cases) {
        params.collectCount = c.count;
        const JsonValue value = Printed();
        const JsonValue* count = value.Member("collectCount");
        ASSERT_TRUE(count && count->kind == JsonValue::Kind::Number) << int{c.count};
        EXPECT_EQ(count->number, c.count) << "the count as the block holds it";
        const JsonValue* cmds = value.Member("collectCmds");
        ASSERT_TRUE(cmds && cmds->kind == JsonValue::Kind::Array) << int{c.count};
        EXPECT_EQ(cmds->items.size(), c.printed) << "count " << int{c.count};
    }
}

TEST_F(ParamsJson, TextIsDecodedAndEscaped) {
    struct Case {
        const char* name;
        std::string bytes;    // the field's bytes in the block
        std::string decoded;  // the JSON string's text
    };
    const Case cases[] = {
        {"Chinese", Gbk("心跳包"), "心跳包"},
        {"quote and backslash", "a\"b\\c", "a\"b\\c"},
        {"control characters", "\x01\t\x1f", "\x01\t\x1f"},
        {"bytes that are no GBK", "A\xff", "A\xEF\xBF\xBD"},  // U+FFFD
    };
    for (const Case& c : cases) {
        CopyText(params.heartbeatContent, c.bytes);
        EXPECT_EQ(TextOf(Printed(), "heartbeatContent"), c.decoded) << c.name;
    }
}

// On a terminal, a control character in the output would act: C0 and C1 are
// written as \u escapes, which any JSON reader decodes to the same text.
TEST_F(ParamsJson, ControlCharactersAreWrittenAsEscapes) {
    ASSERT_TRUE(SetDeviceCodePage("ISO-8859-1"));
    CopyText(params.heartbeatContent,
             "\x1b[2J\x9b"
             "2J\x7f\xe9");
    const std::string json = ParamsToJson(params, false);
    SetDeviceCodePage("GBK");
    EXPECT_NE(json.find("\"heartbeatContent\":\"\\u001b[2J\\u009b2J\\u007f\u00e9\""), std::string::npos)
        << json;
}

// A flag holds whatever byte the device sent; the output stays UTF-8.
TEST_F(ParamsJson, FlagsAreTheirCharacterDecodedFromTheCodePage) {
    struct Case {
        const char* name;
        char flag;
        std::string printed;
    };
    const Case cases[] = {
        {"digit", '1', "1"},
        {"NUL", '\0', ""},
        {"a GBK lead byte alone", '\xB4', "\xEF\xBF\xBD"},  // U+FFFD
        {"a byte that is no GBK", '\xFF', "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        params.dtuIdHex = params.heartbeatHex = params.smsAuthEnabled = c.flag;
        const JsonValue value = Printed();
        for (const char* key : {"dtuIdHex", "heartbeatHex", "smsAuthEnabled"})
            EXPECT_EQ(TextOf(value, key), c.printed) << c.name << " in " << key;
    }
}

TEST_F(ParamsJson, PasswordsAreOneStarPerCharacterUnlessShown) {
    CopyText(params.apnPassword, Gbk("密码ab"));
    CopyText(params.smsPassword, "123456");
    const JsonValue masked = Printed();
    EXPECT_EQ(TextOf(masked, "apnPassword"), "****");
    EXPECT_EQ(TextOf(masked, "smsPassword"), "******");
    const JsonValue shown = Printed(true);
    EXPECT_EQ(TextOf(shown, "apnPassword"), "密码ab");
    EXPECT_EQ(TextOf(shown, "smsPassword"), "123456");
}

// The manifest and the comparison name fields as this output does: every
// name of the field table leads to a value of the printed block.
TEST_F(ParamsJson, EveryNamedFieldIsAPathOfTheOutput) {
    params.collectCount = static_cast<int8_t>(kCollectCmdSlots);
    const JsonValue printed = Printed();
    for (const NamedField& field : NamedFields(params)) {
        const JsonValue* value = &printed;
        std::string path = field.name;
        while (value && !path.empty()) {
            const size_t end = path.find_first_of(".[");
            const std::string key = path.substr(0, end);
            path = end == std::string::npos ? "" : path.substr(end + (path[end] == '.' ? 1 : 0));
            value = value->Member(key);
            if (value && path.starts_with('[')) {
                const size_t index = std::stoul(path.substr(1));
                value = index < value->items.size() ? &value->items[index] : nullptr;
                path = path.substr(path.find(']') + 1);
                if (path.starts_with('.')) path = path.substr(1);
            }
        }
        EXPECT_NE(value, nullptr) << field.name;
    }
}

}  // namespace
