/*
 * Tests that the device parameter block is saved to and loaded from the "AT" section of an INI
 * file, either the settings file or a parameter file the user picks, through a DtuRig that holds
 * the block, a log and the page commands it records. The fixture's Save puts a block into the rig
 * and writes it. Load seeds the rig with a block, reads the file into it and returns the result,
 * so any field the load leaves alone still shows the seed. kSavedSection gives the exact bytes a
 * save produces, and SavedSectionWith, Replaced and WithEveryOtherKey derive broken or
 * hand-written variants from it. Each test then checks the file bytes, the block, the exact log
 * lines and the recorded commands.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/Settings.h"
#include "params/ParamFile.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "platform/IniFile.h"
#include "tests/params/BlockText.h"
#include "tests/params/DtuRig.h"
#include "tests/params/ParamBlocks.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedSettingsFile.h"
#include "tests/support/UnreadableFiles.h"

namespace {

// Kept as raw bytes so that the comparisons after a load work on the bytes the file holds,
// whatever the encoding of this source file.
constexpr char kPreambleGbk[] = "\xC7\xB0\xB5\xBC\xC2\xEB";  // "前导码"

// A block whose every saved field differs from the defaults.
DtuParams SavedBlock() {
    DtuParams p = NonDefaultBlock();
    // The fifth number is filled while numbers two to four stay empty, so the save has to write
    // empty keys between filled ones (AT_WKPH2..4 in kSavedSection).
    CopyText(p.smsAuthNumbers[4], "13900000005");
    // channels[0] is written as AT_SVR2 and channels[3] as AT_SVR5. The enabled flag is not
    // written, which is why the load test takes it from the block seeded before the load.
    p.channels[0] = DataChannel{1, "10.0.0.2", "7002"};
    p.channels[3] = DataChannel{0, "host5", "7005"};
    // With a count of 2, only AT_MDBCMD1_* and AT_MDBCMD2_* appear in kSavedSection.
    p.collectCount = 2;
    // The arguments go in file order: address, function, register address, register count, token
    // type, token, which gives AT_MDBCMD1_ADDR=1 through AT_MDBCMD1_TOKEN=ABC.
    SetCollectCmd(p.collectCmds[0], "1", "03", "10", "20", "0", "ABC");
    // A function of the device's own, beyond two digits.
    SetCollectCmd(p.collectCmds[1], "255", "127", "65535", "1", "1", kPreambleGbk);
    return p;
}

// Section "AT" as a save of SavedBlock() into a new file writes it, in GBK.
const char kSavedSection[] =
    "[AT]\r\n"
    "AT_UART_BAUD=115200\r\n"
    "AT_UART_FLOW=ON\r\n"
    "AT_UART_PARITY=EVEN\r\n"
    "AT_UART_DATABITS=7\r\n"
    "AT_UART_STOPBIT=2\r\n"
    "AT_DFI=250\r\n"
    "AT_GPRS_APN=UNINET\r\n"
    "AT_GPRS_USR=user1\r\n"
    "AT_GPRS_PWD=secret\r\n"
    "AT_WKPH1=13900000001\r\n"
    "AT_WKPH2=\r\n"
    "AT_WKPH3=\r\n"
    "AT_WKPH4=\r\n"
    "AT_WKPH5=13900000005\r\n"
    "AT_PSWD=123456\r\n"
    "AT_DTUID=ABCDEF\r\n"
    "AT_DTUID_HEX=1\r\n"
    "AT_DEBUG=ON\r\n"
    "AT_BEATID=\xD0\xC4\xCC\xF8\r\n"
    "AT_BEATID_HEX=0\r\n"
    "AT_BEATTIME=120\r\n"
    "AT_NET_RECONGAP=30\r\n"
    "AT_WKMODE=SR\r\n"
    "AT_SRID=13700000000\r\n"
    "AT_COLL_GAP=5\r\n"
    "AT_REPT_GAP=120\r\n"
    "AT_COLL_CMDNUM=2\r\n"
    "AT_NET_TCP=UDP\r\n"
    "AT_SVR1_ADDR=example.org\r\n"
    "AT_SVR1_PORT=7000\r\n"
    "AT_SVR2_ADDR=10.0.0.2\r\n"
    "AT_SVR2_PORT=7002\r\n"
    "AT_SVR3_ADDR=\r\n"
    "AT_SVR3_PORT=\r\n"
    "AT_SVR4_ADDR=\r\n"
    "AT_SVR4_PORT=\r\n"
    "AT_SVR5_ADDR=host5\r\n"
    "AT_SVR5_PORT=7005\r\n"
    "AT_MDBCMD1_ADDR=1\r\n"
    "AT_MDBCMD1_FUNC=03\r\n"
    "AT_MDBCMD1_REGADDR=10\r\n"
    "AT_MDBCMD1_REGNUM=20\r\n"
    "AT_MDBCMD1_TOKENTYPE=0\r\n"
    "AT_MDBCMD1_TOKEN=ABC\r\n"
    "AT_MDBCMD2_ADDR=255\r\n"
    "AT_MDBCMD2_FUNC=127\r\n"
    "AT_MDBCMD2_REGADDR=65535\r\n"
    "AT_MDBCMD2_REGNUM=1\r\n"
    "AT_MDBCMD2_TOKENTYPE=1\r\n"
    "AT_MDBCMD2_TOKEN=\xC7\xB0\xB5\xBC\xC2\xEB\r\n";

// kSavedSection with `line` (and its line end) taken out, or replaced.
std::string SavedSectionWith(const std::string& line, const std::string& replacement = "") {
    std::string text = kSavedSection;
    // Searching for the whole line plus its CRLF means only a complete line matches, not a key
    // whose name starts another key's, such as AT_DTUID and AT_DTUID_HEX.
    const size_t at = text.find(line + "\r\n");
    EXPECT_NE(at, std::string::npos) << line;
    // The +2 also removes the CRLF, so a replacement must bring its own line end, as the NUL case
    // does.
    return text.replace(at, line.size() + 2, replacement);
}

// `text`, whose last section is "AT", with every key a save of a set of up to
// 16 commands writes and `text` lacks added, empty: hand-written sets are
// loaded only whole.
std::string WithEveryOtherKey(std::string text) {
    std::vector<std::string> keys;
    // Every line of kSavedSection, the last one included, ends in CRLF. Without that, find would
    // return npos and remove_prefix would step past the end.
    for (std::string_view rest = kSavedSection; !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find("\r\n"));
        rest.remove_prefix(line.size() + 2);
        // Command keys are skipped here because kSavedSection carries only two commands. They are
        // added below for all slots, which leaves 38 other keys, the count the empty-section case
        // reports missing.
        if (line.find('=') != std::string_view::npos && !line.starts_with("AT_MDBCMD"))
            keys.emplace_back(line.substr(0, line.find('=')));
    }
    // Six fields times kCollectCmdSlots slots. The save test shows AT_MDBCMD16 as the last number
    // written, so that is 96 command keys.
    for (const char* field : {"ADDR", "FUNC", "REGADDR", "REGNUM", "TOKENTYPE", "TOKEN"}) {
        for (size_t i = 1; i <= kCollectCmdSlots; ++i)
            keys.push_back("AT_MDBCMD" + std::to_string(i) + "_" + field);
    }
    // The text is parsed as the loader would see it, so a key the caller wrote already, with or
    // without a value, is not added a second time.
    const IniFile file = IniFile::FromBytes(text);
    for (const std::string& key : keys) {
        // Appending only puts the key in section "AT" because "AT" is the last section of `text`,
        // which callers must keep true.
        if (!file.Value("AT", key)) text += key + "=\r\n";
    }
    return text;
}

class ParamFileTest : public ::testing::Test {
protected:
    // The Result is tested as a bool in most places and through status() where the kind of failure
    // matters.
    Result Save(const DtuParams& block) {
        rig.params = block;
        return SaveParamFile(*rig.device);
    }
    // Loads into `before` and returns the block afterwards.
    DtuParams Load(const DtuParams& before) {
        rig.params = before;
        // The result is thrown away; tests judge the load by the returned block, the log and the
        // recorded commands.
        static_cast<void>(LoadParamFile(*rig.device));
        return rig.params;
    }

    ScopedSettingsFile settings;
    // Bound to settings.path, so it must be declared after `settings`: members are built in
    // declaration order.
    const std::string& file = settings.path;
    DtuRig rig;
};

// A block with other values everywhere, and flags the file does not carry.
DtuParams OtherBlock() {
    DtuParams p{};
    ApplyParamDefaults(p);
    // smsAuthEnabled and each channel's enabled flag are not carried by the file, so after a load
    // they still show these values.
    p.smsAuthEnabled = '0';
    for (DataChannel& channel : p.channels) channel = DataChannel{1, "other", "1"};
    // Every slot holds "other", so any slot the load does not reach stays recognisable as "other".
    for (CollectCmd& cmd : p.collectCmds) SetCollectCmd(cmd, "9", "01", "9", "9", "1", "other");
    // A count of 16 differs from the saved 2, so a load that leaves the count alone would show up.
    p.collectCount = 16;
    return p;
}

TEST_F(ParamFileTest, SaveWritesSectionAtInTheTableOrder) {
    // An existing section "PC" must survive the save, with "AT" appended after it.
    WriteBytes(file, "[PC]\r\nCOM=ttyUSB0\r\nRESETDEV=1\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);  // already its owner's only: nothing to say about it
    EXPECT_TRUE(Save(SavedBlock()));
    // The bytes must match exactly: the order of the keys, CRLF line ends and GBK text.
    EXPECT_EQ(ReadBytes(file), std::string("[PC]\r\nCOM=ttyUSB0\r\nRESETDEV=1\r\n") + kSavedSection);
    // The log starts with a line when writing begins and ends with one that names the file.
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n写入配置文件完成(" + file + ")\r\n");
}

TEST_F(ParamFileTest, LoadGivesTheSavedValuesBack) {
    ASSERT_TRUE(Save(SavedBlock()));
    // Cleared so that only the load's lines are compared below.
    rig.log.clear();
    const DtuParams loaded = Load(OtherBlock());

    DtuParams expected = SavedBlock();
    expected.smsAuthEnabled = '0';  // not carried: kept from before the load
    // The load leaves the enabled flags as OtherBlock set them (1), while address and port come
    // from the file.
    for (size_t i = 0; i < kExtraChannels; ++i) expected.channels[i].enabled = 1;
    // Only two commands were saved, so slots 2 and up keep OtherBlock's entries.
    for (size_t i = 2; i < kCollectCmdSlots; ++i) expected.collectCmds[i] = OtherBlock().collectCmds[i];
    EXPECT_EQ(BlockText(loaded), BlockText(expected));
    EXPECT_EQ(rig.log, "开始读取配置文件...\r\n读取配置文件完成\r\n");
    // A whole-set load records exactly one kParamSetLoaded command; the failure tests expect none.
    EXPECT_EQ(rig.Commands(), std::vector<std::string>{RecordingPages::kParamSetLoaded});
}

TEST_F(ParamFileTest, ChinesePreambleSavedAndLoadedUnchanged) {
    DtuParams block = SavedBlock();
    ASSERT_TRUE(Save(block));
    const DtuParams loaded = Load(OtherBlock());
    // The preamble's GBK bytes come back unchanged, with no conversion through another encoding on
    // the way.
    EXPECT_EQ(FieldText(loaded.collectCmds[1].preamble), kPreambleGbk);
    // kHeartbeatGbk is the heartbeat content kSavedSection carries in AT_BEATID.
    EXPECT_EQ(FieldText(loaded.heartbeatContent), kHeartbeatGbk);
}

std::string Replaced(std::string text, const std::string& line, const std::string& by) {
    // Replaces only the first occurrence and needs no line end. For example, "AT_BEATID=" matches
    // the start of the heartbeat line, so "AT_BEATID=#" puts "#" in front of the old value.
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    return text.replace(at, line.size(), by);
}

// "说" is CB B5 in GBK, bytes that are also valid UTF-8 (for "˵", which GBK
// lacks): a set whose only Chinese text it is comes back as saved, not as "?".
// 谢, 写 and 些 are also valid UTF-8, for л, д and Щ, which GBK has.
TEST_F(ParamFileTest, GbkTextThatIsAlsoValidUtf8LoadsAsSaved) {
    for (const char* gbk : {"\xCB\xB5", "\xD0\xBB", "\xD0\xB4", "\xD0\xA9"}) {
        DtuParams block = SavedBlock();
        // Both existing GBK values become ASCII, which leaves apnUser as the set's only non-ASCII
        // text.
        CopyText(block.heartbeatContent, "HB");
        CopyText(block.collectCmds[1].preamble, "P");
        CopyText(block.apnUser, gbk);
        ASSERT_TRUE(Save(block));
        // DeviceToUtf8 only makes a failing case readable in the test output.
        EXPECT_EQ(FieldText(Load(OtherBlock()).apnUser), gbk) << DeviceToUtf8(gbk);
    }
}

// A character the device code page lacks would reach the device as '?': the
// set is refused whole, naming the key.
TEST_F(ParamFileTest, CharacterTheCodePageLacksRefusesTheSet) {
    // "ID@X" is a marker put in while the text is still GBK. After the whole section is turned
    // into UTF-8, the marker is swapped for the emoji, which has no GBK form.
    const std::string utf8Section = DeviceToUtf8(Replaced(kSavedSection, "AT_DTUID=ABCDEF", "AT_DTUID=ID@X"));
    const std::string withEmoji = Replaced(utf8Section, "ID@X", "ID😀X");
    // The file declares itself UTF-8 in two ways, by a byte order mark or by a ";encoding=UTF-8"
    // comment line, and both must fail the same way.
    for (const std::string& bytes : {"\xEF\xBB\xBF" + withEmoji, ";encoding=UTF-8\r\n" + withEmoji}) {
        WriteBytes(file, bytes);
        rig.log.clear();
        const DtuParams loaded = Load(OtherBlock());
        // Comparing with OtherBlock shows that no field, not even ones read before AT_DTUID, was
        // changed.
        EXPECT_EQ(BlockText(loaded), BlockText(OtherBlock())) << "nothing is loaded";
        EXPECT_EQ(rig.log, "开始读取配置文件...\r\n错误[006]:配置文件读取失败(" + file +
                               ",AT_DTUID的值含有设备代码页(GBK)没有的字符)...\n\r\n");
    }
}

// What is saved must load: a block holding a value its command cannot carry
// (as a device may answer it) is not saved, and the key is named.
TEST_F(ParamFileTest, SetTheLoadWouldRefuseIsNotSaved) {
    WriteBytes(file, "[PC]\r\nCOM=ttyS0\r\n");
    DtuParams block = SavedBlock();
    // '#' cannot be carried in a device command, so the save is checked before any byte of the
    // file changes.
    CopyText(block.dtuId, "DTU#1");
    const Result saved = Save(block);
    // kRefused tells this failure apart from a write that failed at the file system.
    EXPECT_EQ(saved.status(), Status::kRefused);
    // The existing section "PC" is left exactly as it was, and no "AT" section is added.
    EXPECT_EQ(ReadBytes(file), "[PC]\r\nCOM=ttyS0\r\n");
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n错误[004]:配置文件写入失败(" + file +
                           ",AT_DTUID的值含有\"#\",它会结束设备命令)...\n\r\n");
}

TEST_F(ParamFileTest, KeysOfALargerEarlierSaveStayAndAreIgnored) {
    DtuParams five = SavedBlock();
    five.collectCount = 5;
    for (int i = 2; i < 5; ++i) SetCollectCmd(five.collectCmds[i], "7", "03", "7", "7", "0", "five");
    // The first save writes AT_MDBCMD1..5.
    ASSERT_TRUE(Save(five));
    DtuParams three = five;
    three.collectCount = 3;
    SetCollectCmd(three.collectCmds[2], "3", "03", "3", "3", "0", "three");
    // The second save rewrites AT_MDBCMD1..3 and the count, while the AT_MDBCMD4..5 lines from the
    // first save stay in the file.
    ASSERT_TRUE(Save(three));

    const std::string text = ReadBytes(file);
    EXPECT_NE(text.find("AT_MDBCMD5_TOKEN=five\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AT_MDBCMD3_TOKEN=three\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AT_COLL_CMDNUM=3\r\n"), std::string::npos) << text;

    const DtuParams loaded = Load(OtherBlock());
    // The load reads only as many commands as AT_COLL_CMDNUM says, three here, and ignores the
    // leftover keys of the earlier save.
    EXPECT_EQ(loaded.collectCount, 3);
    EXPECT_EQ(FieldText(loaded.collectCmds[2].preamble), "three");
    EXPECT_EQ(FieldText(loaded.collectCmds[3].preamble), "other") << "entry behind the count untouched";
    EXPECT_EQ(FieldText(loaded.collectCmds[4].preamble), "other") << "entry behind the count untouched";
}

// A set that is not there, or not whole, is said so, and the block and the
// pages stay as they were: a set with keys missing would blank those fields on
// the device at the next write.
TEST_F(ParamFileTest, FileWithoutAWholeParameterSetLoadsNothing) {
    std::vector<UnreadableFile> cases = UnreadableFiles();
    // The make step does nothing, so set.ini never exists in its fresh folder.
    cases.push_back({"missing", [](const std::string&) {}, "文件不存在"});
    cases.push_back({"no section AT",
                     [](const std::string& path) { WriteBytes(path, "[PC]\r\nCOM=ttyS0\r\n"); },
                     "文件中没有[AT]节"});
    // No command keys are reported for the empty section: with AT_COLL_CMDNUM absent, no command
    // is counted. That leaves the 38 other keys, listed five at most.
    cases.push_back({"empty section AT",
                     [](const std::string& path) { WriteBytes(path, "[PC]\r\nCOM=ttyS0\r\n[AT]\r\n"); },
                     "参数不完整,缺少38个键:AT_UART_BAUD,AT_UART_FLOW,AT_UART_PARITY,AT_UART_DATABITS,"
                     "AT_UART_STOPBIT等"});
    cases.push_back({"the serial keys only",
                     [](const std::string& path) {
                         WriteBytes(
                             path,
                             std::string(kSavedSection).substr(0, std::string(kSavedSection).find("AT_DFI")));
                     },
                     "参数不完整,缺少33个键:AT_DFI,AT_GPRS_APN,AT_GPRS_USR,AT_GPRS_PWD,AT_WKPH1等"});
    cases.push_back(
        {"one work number missing",
         [](const std::string& path) { WriteBytes(path, SavedSectionWith("AT_WKPH5=13900000005")); },
         "参数不完整,缺少1个键:AT_WKPH5"});
    cases.push_back(
        {"a key of a counted command missing",
         [](const std::string& path) { WriteBytes(path, SavedSectionWith("AT_MDBCMD2_REGNUM=1")); },
         "参数不完整,缺少1个键:AT_MDBCMD2_REGNUM"});
    cases.push_back({"the count missing",
                     [](const std::string& path) { WriteBytes(path, SavedSectionWith("AT_COLL_CMDNUM=2")); },
                     "参数不完整,缺少1个键:AT_COLL_CMDNUM"});
    cases.push_back({"NUL in a value",
                     [](const std::string& path) {
                         // The value is built with std::string so the embedded '\0' stays in it; a
                         // plain literal would end there.
                         WriteBytes(path, SavedSectionWith("AT_GPRS_APN=UNINET",
                                                           std::string("AT_GPRS_APN=CM") + '\0' + "NET\r\n"));
                     },
                     "AT_GPRS_APN的值含有空字符(NUL)"});
    for (const auto& c : cases) {
        // A fresh folder for each case, so one case's file cannot change another's outcome.
        const TempFolder folder;
        const std::string path = folder.Path("set.ini");
        c.make(path);
        rig.log.clear();
        // Cleared so that "no page is touched" refers to this case alone.
        rig.Commands().clear();
        rig.params = OtherBlock();
        EXPECT_FALSE(LoadParamFileFrom(*rig.device, path)) << c.name;
        EXPECT_EQ(BlockText(rig.params), BlockText(OtherBlock())) << c.name;
        EXPECT_EQ(rig.log,
                  "开始读取配置文件...\r\n错误[006]:配置文件读取失败(" + path + "," + c.why + ")...\n\r\n")
            << c.name;
        EXPECT_TRUE(rig.Commands().empty()) << c.name << ": no page is touched";
    }

    rig.params = OtherBlock();
    // This fixture's settings file was never written in this test, so loading it gives kNotFound
    // and the block is left alone.
    EXPECT_EQ(LoadParamFile(*rig.device).status(), Status::kNotFound) << "the settings file, missing";
    EXPECT_EQ(BlockText(rig.params), BlockText(OtherBlock())) << "the settings file, missing";
}

// A ',' would shift the fields of a command that carries several, a '#' would
// end any command: such a set is refused whole, naming the key. A ',' where
// the command carries the one value, or in a key the load ignores, is loaded.
TEST_F(ParamFileTest, ValuesACommandCannotCarryRefuseTheSet) {
    const struct {
        const char* name;
        std::string line;
        std::string by;
        // An empty `why` marks a case that must load and write the success log.
        std::string why;  // "" when the set loads
    } cases[] = {
        {"comma in the access point", "AT_GPRS_APN=UNINET", "AT_GPRS_APN=CM,NET",
         "AT_GPRS_APN的值含有\",\",设备命令用它分隔参数"},
        {"comma in a password", "AT_GPRS_PWD=secret", "AT_GPRS_PWD=se,cret",
         "AT_GPRS_PWD的值含有\",\",设备命令用它分隔参数"},
        {"comma as a flag", "AT_DTUID_HEX=1", "AT_DTUID_HEX=,",
         "AT_DTUID_HEX的值含有\",\",设备命令用它分隔参数"},
        {"comma in a server address", "AT_SVR5_ADDR=host5", "AT_SVR5_ADDR=host,5",
         "AT_SVR5_ADDR的值含有\",\",设备命令用它分隔参数"},
        {"comma in a preamble", "AT_MDBCMD1_TOKEN=ABC", "AT_MDBCMD1_TOKEN=A,C",
         "AT_MDBCMD1_TOKEN的值含有\",\",设备命令用它分隔参数"},
        {"hash in a value sent alone", "AT_BEATTIME=120", "AT_BEATTIME=12#0",
         "AT_BEATTIME的值含有\"#\",它会结束设备命令"},
        {"hash in the heartbeat content", "AT_BEATID=", "AT_BEATID=#",
         "AT_BEATID的值含有\"#\",它会结束设备命令"},
        {"comma in the phone number, sent alone", "AT_SRID=13700000000", "AT_SRID=137,00", ""},
        {"comma in a command behind the count", "AT_COLL_CMDNUM=2", "AT_COLL_CMDNUM=0", ""},
    };
    for (const auto& c : cases) {
        std::string section = Replaced(kSavedSection, c.line, c.by);
        // With the count set to 0, the ',' put into AT_MDBCMD1_TOKEN sits in a command the load
        // never reads, so the set still loads.
        if (c.line == "AT_COLL_CMDNUM=2")
            section = Replaced(section, "AT_MDBCMD1_TOKEN=ABC", "AT_MDBCMD1_TOKEN=A,C");
        WriteBytes(file, section);
        rig.log.clear();
        rig.Commands().clear();
        const DtuParams loaded = Load(OtherBlock());
        if (c.why.empty()) {
            EXPECT_EQ(rig.log, "开始读取配置文件...\r\n读取配置文件完成\r\n") << c.name;
            // For cases that load, only the log is checked; the field values are covered
            // elsewhere.
            continue;
        }
        EXPECT_EQ(BlockText(loaded), BlockText(OtherBlock())) << c.name << ": nothing is loaded";
        EXPECT_EQ(rig.log,
                  "开始读取配置文件...\r\n错误[006]:配置文件读取失败(" + file + "," + c.why + ")...\n\r\n")
            << c.name;
        EXPECT_TRUE(rig.Commands().empty()) << c.name << ": no page is touched";
    }
}

// A parameter file of the user's choice holds exactly what the settings file's
// section "AT" holds, loads as it does, and the settings file is not touched.
TEST_F(ParamFileTest, SaveToAndLoadFromAParameterFile) {
    const std::string path = settings.folder.Path("customer.ini");
    // The settings file is written first, so we can check below that the save to `path` leaves it
    // byte for byte as it was.
    ASSERT_TRUE(Save(SavedBlock()));
    const std::string settingsBytes = ReadBytes(file);
    rig.params = SavedBlock();
    EXPECT_TRUE(SaveParamFileTo(*rig.device, path));
    // Unlike the settings file, the parameter file holds section "AT" alone.
    EXPECT_EQ(ReadBytes(path), kSavedSection) << "GBK, CRLF, as in the settings file";
    EXPECT_EQ(ReadBytes(file), settingsBytes) << "the settings file is not touched";

    // The set read from the settings file is the reference the parameter file's load must match.
    const DtuParams fromSettings = Load(OtherBlock());
    rig.params = OtherBlock();
    rig.Commands().clear();
    EXPECT_TRUE(LoadParamFileFrom(*rig.device, path));
    EXPECT_EQ(BlockText(rig.params), BlockText(fromSettings));
    // Passwords are carried in the file, unlike the enabled flags.
    EXPECT_EQ(FieldText(rig.params.apnPassword), "secret");
    EXPECT_EQ(rig.Commands(), std::vector<std::string>{RecordingPages::kParamSetLoaded});
}

// One value that cannot be written as one line fails the whole save before the
// file is touched: no partial set is left behind.
TEST_F(ParamFileTest, FailedSaveChangesNothing) {
    // The file already holds an "AT" section with other values; the failed save must leave it as
    // it is.
    const std::string before = "[PC]\r\nCOM=ttyS0\r\n[AT]\r\nAT_UART_BAUD=1200\r\nAT_BEATTIME=60\r\n";
    WriteBytes(file, before);
    DtuParams block = SavedBlock();
    // A line break inside a value cannot be written as one INI line, so the whole save fails.
    CopyText(block.heartbeatInterval, "12\n0");
    EXPECT_FALSE(Save(block));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n错误[004]:配置文件写入失败(" + file +
                           ",AT_BEATTIME的值含有换行符)...\n\r\n");
}

TEST_F(ParamFileTest, HandWrittenGbkFileWithCrlf) {
    WriteBytes(file,
               WithEveryOtherKey("; written by hand\r\n"
                                 "[PC]\r\n"
                                 "COM=ttyUSB0\r\n"
                                 "\r\n"
                                 "[at]\r\n"
                                 "at_uart_baud = 19200\r\n"
                                 "AT_BEATID=\xD0\xC4\xCC\xF8\r\n"
                                 "AT_BEATID_HEX=1\r\n"
                                 "AT_WKMODE=\"SR\"\r\n"
                                 "AT_COLL_CMDNUM=1\r\n"
                                 "AT_MDBCMD1_ADDR=3\r\n"
                                 "AT_MDBCMD1_FUNC=03\r\n"
                                 "AT_MDBCMD1_REGADDR=100\r\n"
                                 "AT_MDBCMD1_REGNUM=2\r\n"
                                 "AT_MDBCMD1_TOKENTYPE=0\r\n"
                                 "AT_MDBCMD1_TOKEN=\xC7\xB0\xB5\xBC\xC2\xEB\r\n"
                                 "AT_SVR2_ADDR=\xB7\xFE\xCE\xF1\xC6\xF7.example\r\n"  // "服务器.example"
                                 "AT_SVR2_PORT=7002\r\n"));
    const DtuParams loaded = Load(OtherBlock());
    EXPECT_EQ(FieldText(loaded.uartBaud), "19200");
    EXPECT_EQ(FieldText(loaded.heartbeatContent), kHeartbeatGbk);
    EXPECT_EQ(loaded.heartbeatHex, '1');
    EXPECT_EQ(FieldText(loaded.workMode), "SR");
    EXPECT_EQ(loaded.collectCount, 1);
    EXPECT_EQ(FieldText(loaded.collectCmds[0].deviceAddress), "3");
    EXPECT_EQ(FieldText(loaded.collectCmds[0].registerAddress), "100");
    EXPECT_EQ(FieldText(loaded.collectCmds[0].preamble), kPreambleGbk);
    // AT_SVR2 fills channels[0]; AT_SVR1 has its own fields, channel1Address and channel1Port.
    EXPECT_EQ(FieldText(loaded.channels[0].address), "\xB7\xFE\xCE\xF1\xC6\xF7.example");
    EXPECT_EQ(FieldText(loaded.channels[0].port), "7002");
}

TEST_F(ParamFileTest, OverLongValuesAreCutToTheirFields) {
    const std::string chinese20 =
        "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4"
        "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4";  // "中文" x 10
    WriteBytes(file, WithEveryOtherKey("[AT]\r\n"
                                       "AT_UART_BAUD=" +
                                       std::string(100, '1') +
                                       "\r\n"
                                       "AT_GPRS_APN=" +
                                       chinese20 +
                                       "\r\n"
                                       "AT_PSWD=12345678\r\n"
                                       "AT_DTUID_HEX=10\r\n"
                                       "AT_SVR1_ADDR=" +
                                       std::string(200, 'h') +
                                       "\r\n"
                                       "AT_COLL_CMDNUM=1\r\n"
                                       "AT_MDBCMD1_FUNC=03100\r\n"
                                       "AT_MDBCMD1_TOKENTYPE=000000\r\n"
                                       "AT_MDBCMD1_TOKEN=" +
                                       std::string(100, 'P') + "\r\n"));
    const DtuParams loaded = Load(OtherBlock());
    // 100 digits are cut to the 31 characters the field holds.
    EXPECT_EQ(FieldText(loaded.uartBaud), std::string(31, '1'));
    // The 40 bytes of two-byte GBK characters are cut to 30 bytes, which is 15 whole characters.
    EXPECT_EQ(FieldText(loaded.apn), chinese20.substr(0, 30)) << "cut between characters, not inside one";
    EXPECT_EQ(FieldText(loaded.smsPassword), "123456");
    // A one-character flag keeps only the first character of "10".
    EXPECT_EQ(loaded.dtuIdHex, '1');
    EXPECT_EQ(FieldText(loaded.channel1Address), std::string(127, 'h')) << "a value read has 127 characters";
    // "03100" is cut to three characters, "031", and the token type to five.
    EXPECT_EQ(FieldText(loaded.collectCmds[0].functionCode), "031");
    EXPECT_EQ(FieldText(loaded.collectCmds[0].preambleType), "00000");
    EXPECT_EQ(FieldText(loaded.collectCmds[0].preamble), std::string(64, 'P'));
    // AT_DTUID came in empty through WithEveryOtherKey, and the field takes that empty value.
    EXPECT_EQ(FieldText(loaded.dtuId), "") << "the neighbours stay as the file says";
}

TEST_F(ParamFileTest, CommandCountOutsideTheTable) {
    const struct {
        const char* count;
        int collectCount;
        size_t loaded;
    } cases[] = {{"20", 20, 16},   {"16", 16, 16}, {"-3", -3, 0}, {"300", 44, 16},
                 {"128", -128, 0}, {"abc", 0, 0},  {"", 0, 0},    {"2x", 2, 2}};
    for (const auto& c : cases) {
        std::string text = "[AT]\r\nAT_COLL_CMDNUM=" + std::string(c.count) + "\r\n";
        // Tokens are written for 20 commands, more than the 16 slots, so any read past slot 16
        // would show up.
        for (int i = 1; i <= 20; ++i)
            text += "AT_MDBCMD" + std::to_string(i) + "_TOKEN=T" + std::to_string(i) + "\r\n";
        WriteBytes(file, WithEveryOtherKey(text));
        const DtuParams loaded = Load(OtherBlock());
        EXPECT_EQ(loaded.collectCount, c.collectCount) << c.count;
        for (size_t i = 0; i < kCollectCmdSlots; ++i) {
            // Slots the load reaches hold T1, T2, and so on; the rest keep OtherBlock's "other".
            const std::string expected = i < c.loaded ? "T" + std::to_string(i + 1) : "other";
            EXPECT_EQ(FieldText(loaded.collectCmds[i].preamble), expected) << c.count << " entry " << i;
        }
    }
}

TEST_F(ParamFileTest, SaveWithCountOutsideTheTable) {
    DtuParams block = SavedBlock();
    for (CollectCmd& cmd : block.collectCmds) SetCollectCmd(cmd, "1", "03", "0", "1", "0", "x");
    block.collectCount = 20;
    ASSERT_TRUE(Save(block));
    std::string text = ReadBytes(file);
    // The count is written as held (20), but only 16 command entries are written after it.
    EXPECT_NE(text.find("AT_COLL_CMDNUM=20\r\n"), std::string::npos);
    EXPECT_NE(text.find("AT_MDBCMD16_TOKEN=x\r\n"), std::string::npos);
    EXPECT_EQ(text.find("AT_MDBCMD17_"), std::string::npos);

    block.collectCount = -1;
    // Emptying the file first matters, because a save leaves earlier command keys in place.
    WriteBytes(file, "");
    ASSERT_TRUE(Save(block));
    text = ReadBytes(file);
    EXPECT_NE(text.find("AT_COLL_CMDNUM=-1\r\n"), std::string::npos);
    // A negative count writes no command entries at all.
    EXPECT_EQ(text.find("AT_MDBCMD"), std::string::npos);
}

TEST_F(ParamFileTest, FailedSaveIsReported) {
    // A regular file stands where the settings file's folder should be, so the folder cannot be
    // made.
    WriteBytes(settings.folder.Path("not-a-folder"), "");
    const std::string inFile = settings.folder.Path("not-a-folder/config.ini");
    SetSettingsFile(inFile);
    EXPECT_FALSE(Save(SavedBlock()));
    EXPECT_EQ(rig.log,
              "开始写入配置文件...\r\n错误[004]:配置文件写入失败(" + inFile + ",文件夹不存在)...\n\r\n");
}

// A parameter file of the user's choice is called one, and its save ends by
// naming where the set went.
TEST_F(ParamFileTest, ParameterFileSaveEndsNamingTheFile) {
    const std::string chosen = settings.folder.Path("customer.ini");
    rig.params = SavedBlock();
    // kParameterFile changes the wording of the log lines. Without it, as in the other
    // SaveParamFileTo calls, the lines speak of the settings file.
    EXPECT_TRUE(SaveParamFileTo(*rig.device, chosen, ParamFileWording::kParameterFile));
    EXPECT_EQ(rig.log, "开始写入参数文件...\r\n写入参数文件完成(" + chosen + ")\r\n");
}

// A parameter file of the user's choice is called one in its failure line too.
TEST_F(ParamFileTest, FailedParameterFileSaveNamesAParameterFile) {
    const std::string chosen = settings.folder.Path("no-such-folder/customer.ini");
    rig.params = SavedBlock();
    EXPECT_FALSE(SaveParamFileTo(*rig.device, chosen, ParamFileWording::kParameterFile));
    EXPECT_EQ(rig.log,
              "开始写入参数文件...\r\n错误[004]:参数文件写入失败(" + chosen + ",文件夹不存在)...\n\r\n");
}

// On a fresh account the settings file's folder does not exist yet: saving the
// parameter set there makes it (for its owner only), as every save of the
// settings file does.
TEST_F(ParamFileTest, FirstSaveMakesTheSettingsFolder) {
    // ScopedEnvironment sets the variable only for this test's scope, so the default settings path
    // falls inside the temporary folder.
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", settings.folder.Path("conf"));
    // An empty name makes the settings file go back to the default path derived from
    // XDG_CONFIG_HOME.
    SetSettingsFile("");
    const std::string userFile = SettingsFilePath();
    ASSERT_EQ(userFile, settings.folder.Path("conf/quorvel/config.ini"))
        << "no settings beside the test program";
    EXPECT_TRUE(Save(SavedBlock())) << rig.log;
    EXPECT_EQ(ReadBytes(userFile), kSavedSection);
    struct stat info {};
    ASSERT_EQ(stat(settings.folder.Path("conf/quorvel").c_str(), &info), 0);
    // The made folder is readable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Points the settings file back at the fixture's file, which the remaining tests of this
    // fixture rely on.
    SetSettingsFile(file);
}

// A value ends at a lone carriage return as at any line end: the block never
// holds one, and a set loaded can be saved again.
TEST_F(ParamFileTest, LoneCarriageReturnEndsTheValue) {
    WriteBytes(file,
               WithEveryOtherKey("[AT]\r\nAT_BEATTIME=12\r0\r\nAT_SVR1_ADDR=host\rAT_SVR1_PORT=7000\r\n"));
    const DtuParams loaded = Load(OtherBlock());
    EXPECT_EQ(FieldText(loaded.heartbeatInterval), "12");
    EXPECT_EQ(FieldText(loaded.channel1Address), "host");
    EXPECT_EQ(FieldText(loaded.channel1Port), "7000");
    // The loaded block contains no carriage return, so it saves without the line-break refusal.
    EXPECT_TRUE(Save(loaded));
}

// A parameter file named through another user's link in /tmp: the save
// refuses to write where the link points, and says why.
TEST_F(ParamFileTest, SaveThroughALinkPlantedInTmpIsRefused) {
    const std::string target = settings.folder.Path("victim.ini");
    const std::string shared = settings.folder.Path("tmp");
    const std::string link = shared + "/customer.ini";
    WriteBytes(target, "[PC]\r\nCOM=ttyS0\r\n");
    // chmod follows mkdir because the umask can clear bits mkdir was given, and the sticky,
    // world-writable mode is needed.
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The link is handed to another user ID, which only root can do, so the test is skipped
    // otherwise.
    if (lchown(link.c_str(), 4242, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "needs root";
    rig.params = SavedBlock();
    EXPECT_FALSE(SaveParamFileTo(*rig.device, link));
    // The file the link points at keeps its bytes.
    EXPECT_EQ(ReadBytes(target), "[PC]\r\nCOM=ttyS0\r\n");
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n错误[004]:配置文件写入失败(" + link +
                           ",它是其他用户在公共可写文件夹中放置的符号链接,不予跟随)...\n\r\n");
}

TEST_F(ParamFileTest, ReadOnlyFileIsNotReplaced) {
    const std::string before = "[PC]\r\nCOM=ttyS0\r\n";
    WriteBytes(file, before);
    // The file is readable by all and writable by no one.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(Save(SavedBlock()));
    // The file is not replaced, so it keeps its old content.
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(rig.log,
              "开始写入配置文件...\r\n错误[004]:配置文件写入失败(" + file + ",没有写入权限)...\n\r\n");
}

// Passwords written into a file others can read: afterwards only its owner can,
// and the log says so, once.
TEST_F(ParamFileTest, PasswordsMakeTheFileTheOwnersOnly) {
    const auto mode = [&] {
        // Only the permission bits are returned, for comparison with 0644 and 0600.
        struct stat info {};
        EXPECT_EQ(stat(file.c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    const std::string notice = "提示:文件中保存了密码,已取消其他用户的读写权限(0644改为0600)\r\n";
    DtuParams noPasswords = SavedBlock();
    CopyText(noPasswords.apnPassword, "");
    CopyText(noPasswords.smsPassword, "");

    WriteBytes(file, "[PC]\r\nCOM=ttyS0\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // With both passwords empty, the save keeps the file's mode.
    ASSERT_TRUE(Save(noPasswords));
    EXPECT_EQ(mode(), 0644u) << "no password: the mode stays";

    rig.log.clear();
    ASSERT_TRUE(Save(SavedBlock()));
    EXPECT_EQ(mode(), 0600u);
    // The notice names the old and the new mode and comes between the start line and the success
    // line.
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n" + notice + "写入配置文件完成(" + file + ")\r\n");

    rig.log.clear();
    ASSERT_TRUE(Save(SavedBlock()));
    // The file is already 0600, so this save writes no notice.
    EXPECT_EQ(rig.log, "开始写入配置文件...\r\n写入配置文件完成(" + file + ")\r\n") << "said once";
}

}  // namespace
