// A complete write of a block with non-default values in every group, then a
// complete read of what the simulated DTU kept: the exact lines on the wire
// both ways, and the block after each run. The two directions are not
// inverses everywhere (flow control reads back "OFF", a channel without a port
// comes back empty), so the read is compared with its own expectation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "tests/integration/ReadWriteBlockText.h"
#include "tests/integration/ReadWriteRig.h"
#include "tests/support/GbkText.h"

namespace {

// One collection command: its fields in the block and the 12 hexadecimal
// digits the writer sends for them (address, function, register, count).
struct CollectRow {
    const char* address;
    const char* function;
    const char* registerAddress;
    const char* registerCount;
    const char* preambleType;
    std::string preamble;
    const char* hex;
};

std::vector<CollectRow> SixteenCollectCmds() {
    return {
        {"1", "03", "0", "1", "0", Gbk("前导码"), "010300000001"},
        {"2", "01", "10", "20", "0", "ABC", "0201000A0014"},
        {"3", "03", "65535", "125", "1", "A1B2C3", "0303FFFF007D"},
        {"17", "03", "4096", "2", "0", "CMD4", "110310000002"},
        {"247", "03", "40001", "10", "0", "CMD5", "F7039C41000A"},
        {"6", "01", "100", "8", "0", "CMD6", "060100640008"},
        {"7", "03", "200", "4", "0", "CMD7", "070300C80004"},
        {"8", "03", "300", "6", "1", "0D0A", "0803012C0006"},
        {"9", "01", "1", "1", "0", "CMD9", "090100010001"},
        {"10", "03", "1000", "16", "0", "CMD10", "0A0303E80010"},
        {"11", "03", "2000", "32", "0", "CMD11", "0B0307D00020"},
        {"12", "01", "3000", "64", "0", "CMD12", "0C010BB80040"},
        {"13", "03", "5000", "100", "1", "FFEE", "0D0313880064"},
        {"14", "03", "6000", "120", "0", "CMD14", "0E0317700078"},
        {"15", "01", "7000", "3", "0", "CMD15", "0F011B580003"},
        // Function sixteen as a decimal text: sent as 10, read back as "16".
        {"255", "16", "8000", "125", "0", "CMD16", "FF101F40007D"},
    };
}

void FillCollectCmd(CollectCmd& cmd, const CollectRow& row, const char* functionCode) {
    CopyText(cmd.deviceAddress, row.address);
    CopyText(cmd.functionCode, functionCode);
    CopyText(cmd.registerAddress, row.registerAddress);
    CopyText(cmd.registerCount, row.registerCount);
    CopyText(cmd.preambleType, row.preambleType);
    CopyText(cmd.preamble, row.preamble);
}

void SetChannel(DataChannel& channel, int32_t enabled, const char* address, const char* port) {
    channel.enabled = enabled;
    CopyText(channel.address, address);
    CopyText(channel.port, port);
}

// What a read of the device gives and a write sends, group by group. Field
// values that the read gives back in another form are set by the callers.
void FillCommonValues(DtuParams& p) {
    ClearParams(p);
    CopyText(p.uartBaud, "115200");
    CopyText(p.uartDataBits, "7");
    CopyText(p.uartParity, "EVEN");
    CopyText(p.uartStopBits, "2");
    CopyText(p.channelProtocol, "UDP");
    CopyText(p.apn, "CMIOT");
    CopyText(p.apnUser, "user1");
    CopyText(p.apnPassword, "s3cret");
    CopyText(p.channel1Address, "iot.example.cn");
    CopyText(p.channel1Port, "7000");
    CopyText(p.dtuId, "3132333435");
    p.dtuIdHex = '1';
    CopyText(p.heartbeatInterval, "45");
    CopyText(p.heartbeatContent, Gbk("心跳包"));
    p.heartbeatHex = '0';
    CopyText(p.dtuPhone, "13700001111");
    CopyText(p.packetInterval, "250");
    CopyText(p.debugMode, "ON");
    CopyText(p.workMode, "SR");
    CopyText(p.reconnectInterval, "30");
    for (size_t i = 0; i < kSmsAuthNumbers; ++i)
        CopyText(p.smsAuthNumbers[i], "1390000000" + std::to_string(i + 1));
    CopyText(p.smsPassword, "654321");
    p.smsAuthEnabled = '1';
    CopyText(p.reportInterval, "120");
    CopyText(p.collectInterval, "5");
    p.collectCount = static_cast<int8_t>(kCollectCmdSlots);
}

// The block as a user leaves it before the write: flow control on, channel 3
// with an address but no port, channel 4 empty, and `enabled` flags that the
// writer must compute afresh. Filled in place (no copies), so that the bytes
// between the fields stay zero for the byte comparison.
void FillBlockToWrite(DtuParams& p) {
    FillCommonValues(p);
    CopyText(p.uartFlowControl, "ON");
    SetChannel(p.channels[0], 0, "10.0.0.2", "7002");
    SetChannel(p.channels[1], 1, "10.0.0.3", "");
    SetChannel(p.channels[2], 1, "", "");
    SetChannel(p.channels[3], 0, "srv5.example.cn", "7005");
    const std::vector<CollectRow> rows = SixteenCollectCmds();
    for (size_t i = 0; i < rows.size(); ++i) FillCollectCmd(p.collectCmds[i], rows[i], rows[i].function);
}

// The block a read of that device gives.
void FillBlockReadBack(DtuParams& p) {
    FillCommonValues(p);
    CopyText(p.uartFlowControl, "OFF");
    SetChannel(p.channels[0], 1, "10.0.0.2", "7002");
    SetChannel(p.channels[3], 1, "srv5.example.cn", "7005");
    const std::vector<CollectRow> rows = SixteenCollectCmds();
    for (size_t i = 0; i < rows.size(); ++i) FillCollectCmd(p.collectCmds[i], rows[i], rows[i].function);
}

std::vector<std::string> WriteCommands() {
    std::vector<std::string> lines = {
        "AT$UART=115200,7,2,2,1#",
        "AT$DFI=250#",
        "AT$APN=CMIOT,user1,s3cret#",
        "AT$WKPH=13900000001,13900000002,13900000003,13900000004,13900000005#",
        "AT$PSWDAUTH=1,654321#",
        "AT$DTUID=3132333435,1#",
        "AT$DBGMODE=1#",
        "AT$HBTIME=45#",
        "AT$HBHEAD=" + Gbk("心跳包") + ",0#",
        "AT$REDIALGAP=30#",
        "AT$WKMODE=3#",
        "AT$PHNO=13700001111#",
        "AT$MDBCOLL=5,120#",
        "AT$MDBCMD=0#",
    };
    const std::vector<CollectRow> rows = SixteenCollectCmds();
    for (size_t i = 0; i < rows.size(); ++i) {
        lines.push_back("AT$MDBCMD=" + std::to_string(i + 1) + "," + rows[i].hex + "," +
                        rows[i].preambleType + "," + rows[i].preamble + "#");
    }
    lines.insert(lines.end(), {
                                  "AT$SERVER1=UDP,iot.example.cn,7000#",
                                  "AT$SERVER2=1,10.0.0.2,7002#",
                                  "AT$SERVER3=0,10.0.0.3,#",
                                  "AT$SERVER4=0,,#",
                                  "AT$SERVER5=1,srv5.example.cn,7005#",
                                  kCustomLine,
                              });
    return lines;
}

std::vector<std::string> ReadCommands() {
    std::vector<std::string> lines = {
        "AT$UART?",   "AT$DFI?",     "AT$APN?",     "AT$WKPH?",   "AT$PSWDAUTH?",
        "AT$DTUID?",  "AT$DBGMODE?", "AT$HBTIME?",  "AT$HBHEAD?", "AT$REDIALGAP?",
        "AT$WKMODE?", "AT$PHNO?",    "AT$MDBCOLL?",
    };
    for (size_t i = 1; i <= kCollectCmdSlots; ++i)
        lines.push_back("AT$READMDBCMD=" + std::to_string(i) + "#");
    lines.insert(lines.end(),
                 {"AT$SERVER1?", "AT$SERVER2?", "AT$SERVER3?", "AT$SERVER4?", "AT$SERVER5?", kCustomLine});
    return lines;
}

// The same block and the same lines on the local port and through a serial
// device server, both kinds.
class ReadWriteFull : public ::testing::TestWithParam<Route> {};

TEST_P(ReadWriteFull, WriteThenReadGivesEveryGroupBackThroughTheMappings) {
    ReadWriteRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start({}, {}, GetParam()));
    if (IsSkipped()) return;
    rig.TickCustomLine();

    // --- write ---
    FillBlockToWrite(rig.Block());
    EXPECT_EQ(rig.Write(), Status::kOk) << rig.link.LogText();
    const std::vector<std::string> written = WriteCommands();
    EXPECT_EQ(rig.Received(written), written);

    DtuParams afterWrite;
    FillBlockToWrite(afterWrite);
    afterWrite.channels[0].enabled = 1;  // address and port
    afterWrite.channels[1].enabled = 0;  // no port
    afterWrite.channels[2].enabled = 0;  // nothing
    afterWrite.channels[3].enabled = 1;
    ExpectSameBlock(afterWrite, rig.Block(), "after the write: only the channels' enabled flags change");

    // --- read ---
    std::vector<std::string> all = written;
    const std::vector<std::string> read = ReadCommands();
    all.insert(all.end(), read.begin(), read.end());
    EXPECT_EQ(rig.Read(), Status::kOk) << rig.link.LogText();
    EXPECT_EQ(rig.Received(all), all);
    DtuParams readBack;
    FillBlockReadBack(readBack);
    ExpectSameBlock(readBack, rig.Block(), "after the read");

    const std::string log = rig.link.LogText();
    EXPECT_EQ(log.find("错误["), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << "the APN password in clear in the log";
    EXPECT_EQ(log.find("654321"), std::string::npos) << "the SMS password in clear in the log";
}

INSTANTIATE_TEST_SUITE_P(Routes, ReadWriteFull,
                         ::testing::Values(Route::kLocal, Route::kRawTcp, Route::kRfc2217),
                         [](const ::testing::TestParamInfo<Route>& info) { return RouteName(info.param); });

}  // namespace
