// The comparison of a reference block with a device's block: values a write
// sends alike are equal, fields a write or a read leaves out are not compared,
// and a difference names the field and shows both texts.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "params/ParamDiff.h"
#include "params/ParamFields.h"
#include "platform/FixedText.h"
#include "tests/params/ParamBlocks.h"

namespace {

using Change = std::function<void(DtuParams&)>;

// Both changes are applied to separate copies of the same starting block. The expected lines are
// listed in the order CompareParams reports them, and an empty list means the blocks compare
// equal.
struct DiffCase {
    const char* name;
    Change reference;                      // applied to the reference block
    Change device;                         // applied to the device's block
    std::vector<std::string> differences;  // "field: expected -> device"
};

// Adds two collection commands and enables extra channel 1 with its own address and port, so the
// cases can change those entries.
DtuParams WithTwoCollectCmds() {
    DtuParams p = NonDefaultBlock();
    p.collectCount = 2;
    SetCollectCmd(p.collectCmds[0], "1", "03", "10", "20", "0", "ABC");
    SetCollectCmd(p.collectCmds[1], "2", "16", "100", "4", "1", "0A0B");
    CopyText(p.channels[1].address, "backup.example.org");
    CopyText(p.channels[1].port, "7001");
    p.channels[1].enabled = 1;
    return p;
}

// Values that a write sends identically compare as equal. A reference device address of "257"
// matches "1" because only its low 8 bits are sent, and "MARK" parity matches "EVEN" because both
// go out as 2.
const DiffCase kCases[] = {
    {"alike", [](DtuParams&) {}, [](DtuParams&) {}, {}},
    {"a text differs",
     [](DtuParams&) {},
     [](DtuParams& p) { CopyText(p.dtuId, "XYZ"); },
     {"dtuId: ABCDEF -> XYZ"}},
    {"function code and register address by number",
     [](DtuParams& p) {
         // These are compared by their decimal value: "3" matches "03", "002" matches "2" and
         // "010" matches "10".
         CopyText(p.collectCmds[0].functionCode, "3");
         CopyText(p.collectCmds[1].deviceAddress, "002");
         CopyText(p.collectCmds[0].registerAddress, "010");
     },
     [](DtuParams&) {},
     {}},
    {"function code differs",
     [](DtuParams&) {},
     [](DtuParams& p) { CopyText(p.collectCmds[1].functionCode, "10"); },
     {"collectCmds[1].functionCode: 16 -> 10"}},
    {"device address cut to 8 bits",
     [](DtuParams& p) { CopyText(p.collectCmds[0].deviceAddress, "257"); },
     [](DtuParams&) {},
     {}},
    {"parity outside NONE and ODD is sent as EVEN",
     [](DtuParams& p) { CopyText(p.uartParity, "MARK"); },
     [](DtuParams&) {},
     {}},
    {"parity differs",
     [](DtuParams& p) { CopyText(p.uartParity, "ODD"); },
     [](DtuParams&) {},
     {"uartParity: ODD -> EVEN"}},
    {"flow control is never read back",
     [](DtuParams&) {},
     [](DtuParams& p) { CopyText(p.uartFlowControl, "OFF"); },
     {}},
    {"an empty packet interval is not sent",
     [](DtuParams& p) { CopyText(p.packetInterval, ""); },
     [](DtuParams&) {},
     {}},
    {"a work mode outside the table is not sent",
     [](DtuParams& p) { CopyText(p.workMode, "XX"); },
     [](DtuParams& p) { CopyText(p.workMode, "NONE"); },
     {}},
    {"the phone number only in mode SR",
     [](DtuParams& p) { CopyText(p.workMode, "NONE"); },
     [](DtuParams& p) {
         // In mode NONE the phone number is not compared, so clearing it is ignored; the next
         // case, in mode SR, reports the same change.
         CopyText(p.workMode, "NONE");
         CopyText(p.dtuPhone, "");
     },
     {}},
    {"the phone number in mode SR differs",
     [](DtuParams&) {},
     [](DtuParams& p) { CopyText(p.dtuPhone, ""); },
     {"dtuPhone: 13700000000 -> "}},
    {"an empty flag is sent as 0", [](DtuParams& p) { p.heartbeatHex = '\0'; }, [](DtuParams&) {}, {}},
    {"no SMS password while authorisation is off",
     [](DtuParams& p) { p.smsAuthEnabled = '0'; },
     [](DtuParams& p) {
         // With authorisation off on both sides, the SMS password is left out of the comparison.
         p.smsAuthEnabled = '0';
         CopyText(p.smsPassword, "");
     },
     {}},
    {"passwords masked",
     [](DtuParams&) {},
     [](DtuParams& p) {
         // Masking shows one asterisk per character. The SMS passwords are both six long and hide
         // alike, yet they are still reported; "secret" and "other" give six and five asterisks.
         CopyText(p.smsPassword, "654321");
         CopyText(p.apnPassword, "other");
     },
     {"apnPassword: ****** -> *****", "smsPassword: ****** -> ******"}},
    {"a channel without port is off, whatever its address",
     [](DtuParams& p) { CopyText(p.channels[1].port, ""); },
     [](DtuParams& p) {
         // A reference channel without a port counts as off, so its enabled flag and address no
         // longer matter against a device channel that is off.
         p.channels[1].enabled = 0;
         CopyText(p.channels[1].address, "");
         CopyText(p.channels[1].port, "");
     },
     {}},
    {"a channel the device does not use",
     [](DtuParams&) {},
     [](DtuParams& p) {
         // With a port in the reference, the channel is compared field by field and all three
         // differences are listed.
         p.channels[1].enabled = 0;
         CopyText(p.channels[1].address, "");
         CopyText(p.channels[1].port, "");
     },
     {"channels[1].enabled: 1 -> 0", "channels[1].address: backup.example.org -> ",
      "channels[1].port: 7001 -> "}},
    {"commands behind the smaller count are not compared",
     [](DtuParams&) {},
     [](DtuParams& p) {
         // Commands are compared only up to the smaller count, so entry 1's preamble change is
         // ignored, while the counts themselves differ.
         p.collectCount = 1;
         CopyText(p.collectCmds[1].preamble, "other");
     },
     {"collectCount: 2 -> 1"}},
};

TEST(CompareParams, FieldsInTheFormTheDeviceTakes) {
    for (const DiffCase& c : kCases) {
        // Each case starts from fresh blocks; the trace puts the case name into any failure.
        SCOPED_TRACE(c.name);
        DtuParams reference = WithTwoCollectCmds();
        DtuParams device = WithTwoCollectCmds();
        c.reference(reference);
        c.device(device);
        std::vector<std::string> shown;
        // false keeps the secrets masked in expected and device.
        for (const ParamDifference& d : CompareParams(reference, device, false))
            shown.push_back(d.field + ": " + d.expected + " -> " + d.device);
        EXPECT_EQ(shown, c.differences);
    }
}

// With true, the passwords appear as stored. The heartbeat's GBK bytes appear as decoded text, not
// as escaped bytes.
TEST(CompareParams, SecretsShownOnRequestAndTextDecoded) {
    DtuParams reference = NonDefaultBlock();
    DtuParams device = NonDefaultBlock();
    CopyText(device.apnPassword, "other");
    CopyText(device.heartbeatContent, "@@");
    const std::vector<ParamDifference> differences = CompareParams(reference, device, true);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].expected, "secret");
    EXPECT_EQ(differences[0].device, "other");
    EXPECT_EQ(differences[1].field, "heartbeatContent");
    EXPECT_EQ(differences[1].expected, "心跳");
}

TEST(NamedFields, NamesAreUniqueAndFound) {
    DtuParams p{};
    const std::vector<NamedField> fields = NamedFields(p);
    // Each name leads back to its own entry, which would fail if an earlier entry had the same
    // name.
    for (const NamedField& f : fields) EXPECT_EQ(FindNamedField(fields, f.name), &f) << f.name;
    const NamedField* address = FindNamedField(fields, "channels[0].address");
    ASSERT_NE(address, nullptr);
    // The entry points into p itself, and its capacity is the size of the array.
    EXPECT_EQ(address->field.area, p.channels[0].address);
    EXPECT_EQ(address->field.Capacity(), sizeof p.channels[0].address);
    // channels[4] is not found, so the lookup returns nullptr rather than an out-of-range entry.
    EXPECT_EQ(FindNamedField(fields, "channels[4].address"), nullptr);
}

// The pages' labels name the fields in the window (the comparison dialog, a
// refused write): every field has its own.
TEST(NamedFields, EveryFieldHasItsOwnLabel) {
    DtuParams p{};
    const std::vector<NamedField> fields = NamedFields(p);
    std::set<std::string> labels;
    for (const NamedField& f : fields)
        EXPECT_TRUE(labels.insert(f.label).second) << f.name << ": " << f.label;
    EXPECT_EQ(FindNamedField(fields, "apn")->label, "GPRS访问接入点");
    // channels[2] is labelled as data channel 4, because channel 1 is a separate field and the
    // table starts at channel 2.
    EXPECT_EQ(FindNamedField(fields, "channels[2].port")->label, "数据通道4 端口");
    EXPECT_EQ(FindNamedField(fields, "collectCmds[0].registerCount")->label, "采集指令1 寄存器数量");
    // The first difference against an empty block is the baud rate, which comes first in the
    // comparison order.
    EXPECT_EQ(CompareParams(NonDefaultBlock(), DtuParams{}, false).front().label, "波特率");
}

// ',' separates the fields of a command that carries several and '#' ends
// every command; a value mapped to a code never reaches the command as typed.
// A range the page states takes digits in it, and an empty value only where
// an empty field is not sent.
TEST(NamedFields, WhatAWriteCannotSendAsTyped) {
    // ',' faults only in fields whose command carries several fields; for dtuPhone only '#'
    // faults. Mapped values such as parity, work mode and device address never fault. Ranges take
    // digits only, so "+5" and "" fail the heartbeat range 0..65535. packetInterval may be empty
    // but not 19. channel1Port may not be empty, while an extra channel's port may be empty but
    // not 0.
    const struct {
        const char* field;
        std::string value;
        ValueFault fault;
    } cases[] = {
        {"apn", "CM,NET", ValueFault::Separator},
        {"apnPassword", "p#w", ValueFault::CommandEnd},
        {"smsAuthNumbers[4]", "1,2", ValueFault::Separator},
        {"smsPassword", "12,456", ValueFault::Separator},
        {"dtuIdHex", ",", ValueFault::Separator},
        {"channels[1].address", "a,b", ValueFault::Separator},
        {"collectCmds[2].preamble", "A,B", ValueFault::Separator},
        {"uartBaud", "96,00", ValueFault::Separator},
        {"dtuPhone", "138,1", ValueFault::None},
        {"dtuPhone", "138#1", ValueFault::CommandEnd},
        {"uartParity", "N,#", ValueFault::None},
        {"workMode", "#", ValueFault::None},
        {"collectCmds[0].deviceAddress", "1,2", ValueFault::None},
        {"heartbeatInterval", "0", ValueFault::None},
        {"heartbeatInterval", "65535", ValueFault::None},
        {"heartbeatInterval", "65536", ValueFault::NotInRange},
        {"heartbeatInterval", "", ValueFault::NotInRange},
        {"heartbeatInterval", "abc中", ValueFault::NotInRange},
        {"heartbeatInterval", "99999999999999999999", ValueFault::NotInRange},
        {"heartbeatInterval", "6#0", ValueFault::CommandEnd},
        {"reconnectInterval", "0", ValueFault::NotInRange},
        {"reconnectInterval", "+5", ValueFault::NotInRange},
        {"packetInterval", "", ValueFault::None},
        {"packetInterval", "19", ValueFault::NotInRange},
        {"packetInterval", "2000", ValueFault::None},
        {"channel1Port", "", ValueFault::NotInRange},
        {"channels[3].port", "", ValueFault::None},
        {"channels[3].port", "0", ValueFault::NotInRange},
        {"channels[3].port", "6,0", ValueFault::Separator},
        {"dtuId", "", ValueFault::None},
    };
    DtuParams p{};
    // The fields point into p, but WriteFault checks only the value passed in, so p stays zeroed.
    const std::vector<NamedField> fields = NamedFields(p);
    for (const auto& c : cases) {
        const NamedField* field = FindNamedField(fields, c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(WriteFault(*field, c.value), c.fault) << c.field << " = " << c.value;
    }
}

}  // namespace
