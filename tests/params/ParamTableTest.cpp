// The parameter table's own promises: every set command fits the device's
// command area whole, and the names, labels and file keys it gives are unique.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "device/DtuDevice.h"
#include "params/ParamTable.h"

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
