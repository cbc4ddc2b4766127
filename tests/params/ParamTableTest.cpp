// The parameter table's own promises: every set command fits the device's
// command area whole, and the names, labels and file keys it gives are unique.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "device/DtuDevice.h"
#include "params/ParamTable.h"
#include "platform/FixedText.h"

namespace {

// Every text at its capacity, every flag set, every group sent.
DtuParams FullBlock() {
    DtuParams p{};
    std::memset(&p, '9', sizeof p);
    for (const ParamGroup& group : ParamGroups()) {
        for (const ParamField& field : group.fields) {
            for (size_t index = 0; index < std::max(group.entrySlots, field.items); ++index) {
                if (group.entrySlots == 1 && index >= field.items) break;
                const FieldRef place = field.at(p, index);
                if (place.terminated) place.area[place.room] = '\0';
            }
        }
    }
    std::strcpy(p.workMode, "SR");  // with the phone number
    p.collectCount = static_cast<int8_t>(kCollectCmdSlots);
    p.smsAuthEnabled = '1';
    return p;
}

// A cut command would configure the device with a cut password or address
// and nobody would notice.
TEST(ParamTable, EverySetCommandAtFullCapacityFitsTheCommandArea) {
    DtuParams p = FullBlock();
    for (const ParamGroup& group : ParamGroups()) {
        for (size_t entry = 0; entry < EntriesInUse(group, p); ++entry) {
            const std::optional<std::string> command = SetCommand(group, p, entry);
            ASSERT_TRUE(command) << group.command;
            EXPECT_LT(command->size(), CDtuDevice::kCommandSize) << *command;
        }
    }
}

// A manifest column the write leaves out is refused by naming its rule: a
// rule without words would give an error that says nothing, and a block that
// sends everything must leave nothing out.
TEST(ParamTable, EveryRuleThatLeavesAFieldOutSaysSo) {
    DtuParams p = FullBlock();
    for (const ParamGroup& group : ParamGroups()) {
        EXPECT_EQ(group.sent != nullptr, !group.sentRule.empty()) << group.command;
        EXPECT_EQ(group.entries != nullptr, !group.entriesRule.empty()) << group.command;
        for (const ParamField& field : group.fields) {
            EXPECT_EQ(field.sentWhen != nullptr, !field.sentWhenRule.empty()) << field.name;
            for (size_t index = 0; index < std::max(group.entrySlots, field.items); ++index) {
                const std::optional<std::string_view> rule = RuleLeavingOut(group, field, p, index);
                EXPECT_FALSE(rule) << field.name << " " << index << ": " << rule.value_or("");
            }
        }
    }
}

TEST(ParamTable, FileKeysAreUnique) {
    std::set<std::string> keys;
    for (const ParamGroup& group : ParamGroups()) {
        for (const ParamField& field : group.fields) {
            if (field.fileKey.empty()) continue;
            const size_t count = std::max(group.entrySlots, field.items);
            for (size_t index = 0; index < count; ++index) {
                const std::string key = Numbered(field.fileKey, group.firstNumber + static_cast<int>(index));
                EXPECT_TRUE(keys.insert(key).second) << key;
            }
        }
    }
}

}  // namespace

namespace {

// The log hides what the table marks secret, at the place the set command
// carries it: the access point's password is APN's third value, the SMS
// password PSWDAUTH's second.
TEST(ParamTable, TheLogMasksTheFieldsMarkedSecret) {
    const std::vector<SecretValue> expected = {{"AT$APN", 3}, {"AT$PSWDAUTH", 2}};
    EXPECT_EQ(SecretValuesOf(ParamGroups()), expected);
    EXPECT_EQ(SecretValues(), expected) << "the program's log takes its list from the table";
}

// A field marked secret later is masked without a second list: in a repeated
// group each entry's command, behind an array field its place after the items.
TEST(ParamTable, ANewSecretFieldIsMaskedWhereverItStands) {
    const auto at = [](DtuParams& p, size_t) { return TextField(p.apn); };
    std::vector<ParamGroup> groups(2);
    groups[0].command = "TOKEN";
    groups[0].fields = {{.name = "numbers", .at = at, .label = TextId::kLabelApn, .fileKey = "", .items = 5},
                        {.name = "key", .at = at, .label = TextId::kLabelApn, .fileKey = "", .secret = true}};
    groups[1].command = "SERVER%d";
    groups[1].fields = {{.name = "address", .at = at, .label = TextId::kLabelApn, .fileKey = ""},
                        {.name = "key", .at = at, .label = TextId::kLabelApn, .fileKey = "", .secret = true}};
    groups[1].array = "channels";
    groups[1].entrySlots = 2;
    groups[1].firstNumber = 2;
    const std::vector<SecretValue> expected = {{"AT$TOKEN", 6}, {"AT$SERVER2", 2}, {"AT$SERVER3", 2}};
    EXPECT_EQ(SecretValuesOf(groups), expected);
}

}  // namespace

namespace {

// A fresh block as the pages show it before a read: the table's defaults,
// byte for byte; the channels, the collection commands and the passwords empty.
TEST(ParamTable, DefaultsFillAFreshBlock) {
    DtuParams expected{};
    CopyText(expected.uartBaud, "9600");
    CopyText(expected.uartFlowControl, "OFF");
    CopyText(expected.uartDataBits, "8");
    CopyText(expected.uartParity, "NONE");
    CopyText(expected.uartStopBits, "1");
    CopyText(expected.channelProtocol, "TCP");
    CopyText(expected.apn, "CMNET");
    CopyText(expected.channel1Address, "192.168.1.1");
    CopyText(expected.channel1Port, "6000");
    CopyText(expected.dtuId, "00000000001");
    expected.dtuIdHex = '0';
    CopyText(expected.heartbeatInterval, "300");
    CopyText(expected.heartbeatContent, "@@");
    expected.heartbeatHex = '0';
    CopyText(expected.dtuPhone, "13812345678");
    CopyText(expected.packetInterval, "100");
    CopyText(expected.debugMode, "OFF");
    CopyText(expected.workMode, "NONE");
    CopyText(expected.reconnectInterval, "8");
    CopyText(expected.smsAuthNumbers[0], "13812345678");
    expected.smsAuthEnabled = '0';
    CopyText(expected.reportInterval, "60");
    CopyText(expected.collectInterval, "2");

    DtuParams fresh{};
    ApplyParamDefaults(fresh);
    EXPECT_EQ(std::memcmp(&fresh, &expected, sizeof fresh), 0);
}

}  // namespace
