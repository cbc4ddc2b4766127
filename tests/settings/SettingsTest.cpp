/*
 * Checks the settings store: key=value lines in named sections of a file chosen with
 * SetSettingsFile, the port settings and on/off switches built on it, the device code page used to
 * store text, and where the file goes by default. The fixture points the store at config.ini in a
 * fresh temporary folder before each test. Afterwards it clears that choice and puts the code page
 * back to GBK, because both outlive a single test. Most tests seed the file with WriteBytes and
 * compare ReadBytes against exact bytes, so line ends, key spelling and section order are all
 * checked.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "device/Settings.h"
#include "platform/CodePage.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override { SetSettingsFile(file_); }
    void TearDown() override {
        // Puts GBK back and asserts that this works: CodePageSettingIsApplied switches to UTF-8,
        // which would otherwise change the stored bytes in later tests.
        SetSettingsFile("");
        ASSERT_TRUE(SetDeviceCodePage("GBK"));
    }

    TempFolder folder_;
    // Members are built in declaration order, so folder_ must stay above file_; swapped, Path
    // would run on a folder not yet made.
    const std::string file_ = folder_.Path("config.ini");
};

TEST_F(SettingsTest, MissingFileReadsEmpty) {
    // With no file, every value reads as empty, the speed as 0 and the restart switch as off.
    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), "");
    const PortSettings settings = LoadPortSettings();
    EXPECT_EQ(settings.port, "");
    EXPECT_EQ(settings.speedText, "");
    EXPECT_EQ(settings.speed, 0u);
    EXPECT_EQ(settings.restart, "");
    EXPECT_EQ(settings.devicePort, "");
    EXPECT_FALSE(AutoRestartEnabled());
}

TEST_F(SettingsTest, ValueIsCutToItsArea) {
    // Forty characters, more than the 31 that the reads below keep.
    const std::string ascii40 = "ttyUSB0123456789012345678901234567890123";
    ASSERT_EQ(ascii40.size(), 40u);
    std::string chinese40;
    // Each character is three bytes in UTF-8, so a cut at 31 characters is 93 bytes; a cut that
    // counted bytes would end in the middle of a character.
    for (int i = 0; i < 40; ++i) chinese40 += "串";
    ASSERT_TRUE(WriteSetting("PC", "COM", ascii40).ok());
    ASSERT_TRUE(WriteSetting("PC", "DEVCOM", chinese40).ok());

    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), ascii40.substr(0, 31));
    // LoadPortSettings cuts DEVCOM to its area but reads COM in full.
    EXPECT_EQ(LoadPortSettings().port, ascii40) << "COM may hold a /dev/serial/by-id/ path: not cut";
    EXPECT_EQ(LoadPortSettings().devicePort, chinese40.substr(0, 31 * 3)) << "counts characters, not bytes";
    EXPECT_EQ(ReadSetting("PC", "COM", 1), "") << "room for the terminator only";
    EXPECT_EQ(ReadSetting("PC", "COM", 0), "") << "no area";
    EXPECT_EQ(ReadSetting("PC", "COM", 64), ascii40) << "area larger than the value";
}

TEST_F(SettingsTest, SerialPort1IsStoredInGbk) {
    ASSERT_TRUE(WriteSetting("PC", "DEVCOM", "串口1").ok());
    // The file holds DEVCOM in the device code page, GBK here, so the escaped bytes stand where
    // the UTF-8 text was; reading converts them back.
    EXPECT_EQ(ReadBytes(file_),
              "[PC]\r\nDEVCOM=\xB4\xAE\xBF\xDA"
              "1\r\n");
    EXPECT_EQ(ReadSetting("PC", "DEVCOM", kPortSettingChars), "串口1");
}

// As a Linux editor saves it: UTF-8 without a byte-order mark, LF line ends.
TEST_F(SettingsTest, Utf8FileIsReadAndWrittenAsUtf8) {
    // A file with no CRLF and UTF-8 text, as a plain editor on Linux would save it.
    WriteBytes(file_, "# 我的设置\n[PC]\nCOM=ttyUSB0\nDEVCOM=串口1\n");
    EXPECT_EQ(LoadPortSettings().devicePort, "串口1");
    ASSERT_TRUE(SavePortSettings("ttyUSB1", 9600, "0", "串口2").ok());
    // The file keeps its LF line ends, its comment line and its UTF-8 text; COM and DEVCOM are
    // replaced where they stand, and BDRT and RESETDEV are added after them.
    EXPECT_EQ(ReadBytes(file_), "# 我的设置\n[PC]\nCOM=ttyUSB1\nDEVCOM=串口2\nBDRT=9600\nRESETDEV=0\n");
}

TEST_F(SettingsTest, WriteKeepsTheRestOfTheFile) {
    const std::string before =
        "; Quorvel\r\n[PC]\r\nCOM=ttyS0\r\nBDRT=9600\r\n\r\n[AT]\r\nAT_UART_BAUD=9600\r\n; end";
    WriteBytes(file_, before);
    // Section and key are matched without regard to case. The header keeps its spelling, but the
    // rewritten line takes the caller's "com".
    ASSERT_TRUE(WriteSetting("pc", "com", "ttyUSB0").ok());
    EXPECT_EQ(ReadBytes(file_),
              "; Quorvel\r\n[PC]\r\ncom=ttyUSB0\r\nBDRT=9600\r\n\r\n[AT]\r\nAT_UART_BAUD=9600\r\n; end");
    // Reads match case the same way, and a later section is found past the blank line.
    EXPECT_EQ(ReadSetting("AT", "at_uart_baud", 16), "9600");
}

TEST_F(SettingsTest, BatchWritesAllKeysAtCommitOnly) {
    WriteBytes(file_, "[PC]\r\nCOM=ttyS0\r\n");
    // Writes are only queued. Commit applies them in order, the later AT_DFI value wins, and a
    // missing section is added at the end of the file.
    SettingsBatch batch;
    batch.Write("PC", "COM", "ttyUSB0");
    batch.Write("AT", "AT_DFI", "100");
    batch.Write("AT", "AT_DFI", "200");
    EXPECT_EQ(ReadBytes(file_), "[PC]\r\nCOM=ttyS0\r\n") << "nothing before Commit";
    EXPECT_TRUE(batch.Commit().ok());
    EXPECT_EQ(ReadBytes(file_), "[PC]\r\nCOM=ttyUSB0\r\n[AT]\r\nAT_DFI=200\r\n") << "in order";
}

// One refused key fails the whole batch before the file is touched.
TEST_F(SettingsTest, BatchWithARefusedKeyWritesNothing) {
    WriteBytes(file_, "[PC]\r\nCOM=ttyS0\r\n");
    SettingsBatch batch;
    batch.Write("PC", "COM", "ttyUSB0");
    batch.Write("AT", "AT_DTUID", "line\nbreak");  // it would add a line of its own
    batch.Write("AT", "AT_DFI", "200");
    // Commit checks every queued value first, so the valid COM change queued before the refused
    // one is not written either.
    EXPECT_FALSE(batch.Commit().ok());
    EXPECT_EQ(ReadBytes(file_), "[PC]\r\nCOM=ttyS0\r\n");
}

TEST_F(SettingsTest, NewFileIsForItsOwnerOnly) {
    ASSERT_TRUE(WriteSetting("PC", "COM", "ttyS0").ok());
    struct stat info {};
    ASSERT_EQ(stat(file_.c_str(), &info), 0);
    // The mask drops the file-type bits, leaving 0600: read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, FailedWriteIsReportedAndChangesNothing) {
    WriteBytes(file_, "[PC]\r\nCOM=ttyS0\r\n");
    // A value holding CRLF and a header would add a section of its own, so the write is refused
    // and the file stays byte for byte.
    EXPECT_FALSE(WriteSetting("PC", "COM", "a\r\n[PC]\r\nCOM=b").ok()) << "line break in value";
    EXPECT_EQ(ReadBytes(file_), "[PC]\r\nCOM=ttyS0\r\n") << "line break in value";

    // The folder of a file chosen with SetSettingsFile is not created: both the single write and
    // SavePortSettings fail.
    SetSettingsFile(folder_.Path("no-such-folder/config.ini"));
    EXPECT_FALSE(WriteSetting("PC", "COM", "ttyS1").ok()) << "no folder";
    EXPECT_FALSE(SavePortSettings("ttyS1", 9600, "1", "串口1").ok()) << "no folder";

    // A path that names a folder fails on write and reads as empty, the same as a missing file.
    SetSettingsFile(folder_.Path());
    EXPECT_FALSE(WriteSetting("PC", "COM", "ttyS1").ok()) << "path is a folder";
    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), "") << "path is a folder";

    SetSettingsFile(file_);
    // Pointing back at file_ shows that none of the failed writes above touched it.
    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), "ttyS0");
}

// A failed save says which file and why wherever its result goes: the window
// shows a worker's failed save on its own thread.
TEST_F(SettingsTest, FailedSaveLineComesWithItsResult) {
    struct Case {
        const char* name;
        std::string file;
        std::string value;
        std::string line;
    };
    const Case cases[] = {
        {"no folder", folder_.Path("no-such-folder/config.ini"), "ttyS1",
         "错误[004]:配置文件写入失败(" + folder_.Path("no-such-folder/config.ini") + ",文件夹不存在)...\n"},
        {"line break in value", file_, "a\nb",
         "错误[004]:配置文件写入失败(" + file_ + ",COM的值含有换行符)...\n"},
    };
    for (const Case& c : cases) {
        SetSettingsFile(c.file);
        Result saved;
        // The write runs on another thread and its result is read here after join. The failure
        // line must therefore come from the Result itself, naming the file and the reason.
        std::thread worker([&] { saved = WriteSetting("PC", "COM", c.value); });
        worker.join();
        EXPECT_FALSE(saved.ok()) << c.name;
        EXPECT_EQ(SettingsSaveFailedLine(saved), c.line) << c.name;
    }
    SetSettingsFile(file_);
}

TEST_F(SettingsTest, FifoInPlaceOfTheFileDoesNotHang) {
    // Opening a FIFO that has no writer blocks a plain open for reading. The test passes only if
    // the read gives empty and the write fails without hanging.
    ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), "");
    EXPECT_FALSE(WriteSetting("PC", "COM", "ttyS0").ok());
}

TEST_F(SettingsTest, SavePortSettingsWritesAllFourKeysInOrder) {
    WriteBytes(file_, "[AT]\r\nX=1\r\n");
    ASSERT_TRUE(SavePortSettings("ttyUSB0", 115200, "1", "串口1").ok());
    // The AT section is kept, and a missing PC section is added after it with its keys in this
    // order: COM, BDRT, RESETDEV, DEVCOM.
    EXPECT_EQ(ReadBytes(file_),
              "[AT]\r\nX=1\r\n[PC]\r\nCOM=ttyUSB0\r\nBDRT=115200\r\nRESETDEV=1\r\nDEVCOM=\xB4\xAE\xBF\xDA"
              "1\r\n");
    const PortSettings settings = LoadPortSettings();
    EXPECT_EQ(settings.port, "ttyUSB0");
    EXPECT_EQ(settings.speed, 115200u);
    EXPECT_EQ(settings.speedText, "115200");
    EXPECT_EQ(settings.restart, "1");
    EXPECT_EQ(settings.devicePort, "串口1");

    // An empty port and a zero speed are still written as keys with those values, not removed.
    ASSERT_TRUE(SavePortSettings("", 0, "0", "串口2").ok());
    EXPECT_EQ(ReadBytes(file_),
              "[AT]\r\nX=1\r\n[PC]\r\nCOM=\r\nBDRT=0\r\nRESETDEV=0\r\nDEVCOM=\xB4\xAE\xBF\xDA"
              "2\r\n");
}

TEST_F(SettingsTest, SpeedIsWrittenAsSignedDecimal) {
    ASSERT_TRUE(SavePortSettings("ttyS0", 3000000000u, "0", "串口1").ok());
    // 3000000000 is above the largest signed 32-bit value, so it is stored as 3000000000 -
    // 4294967296 = -1294967296.
    EXPECT_EQ(ReadSetting("PC", "BDRT", kPortSettingChars), "-1294967296");
    // The stored speed starts with '-', which has no leading digits, so it reads back as 0.
    EXPECT_EQ(LoadPortSettings().speed, 0u);
}

TEST_F(SettingsTest, SpeedIsParsedFromItsLeadingDigits) {
    WriteBytes(file_, "[PC]\r\nBDRT=9600 baud\r\n");
    // The digits before the space give 9600, while speedText keeps the whole value.
    EXPECT_EQ(LoadPortSettings().speed, 9600u);
    EXPECT_EQ(LoadPortSettings().speedText, "9600 baud");
}

TEST_F(SettingsTest, AutoRestartLooksAtTheFirstCharacter) {
    struct Case {
        std::string_view line;
        bool expected;
    };
    // "01" is off because its first character is '0'. The " 1" and quoted cases expect a leading
    // space and enclosing quotes to be set aside before that character is checked.
    const Case cases[] = {
        {"RESETDEV=1", true},   {"RESETDEV=10", true}, {"RESETDEV=0", false},    {"RESETDEV=", false},
        {"RESETDEV=01", false}, {"RESETDEV= 1", true}, {"RESETDEV=\"1\"", true}, {"X=1", false},
    };
    for (const Case& c : cases) {
        // Each case rewrites the whole file, so no earlier key is left behind.
        WriteBytes(file_, "[PC]\r\n" + std::string(c.line) + "\r\n");
        EXPECT_EQ(AutoRestartEnabled(), c.expected) << c.line;
    }
}

TEST(ParseLeadingDecimal, Cases) {
    struct Case {
        std::string_view text;
        uint32_t expected;
    };
    // Only digits at the very start count, with no sign or space before them, and leading zeros
    // are allowed. Past 4294967295 the result stays at that value; it does not wrap to a small
    // number.
    const Case cases[] = {
        {"9600", 9600},
        {"115200", 115200},
        {"9600x", 9600},
        {"", 0},
        {"x9600", 0},
        {"-1", 0},
        {" 9600", 0},
        {"007", 7},
        {"0", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999", 4294967295u},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingDecimal(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST_F(SettingsTest, CodePageSettingIsApplied) {
    WriteBytes(file_, "[PC]\r\nCODEPAGE=UTF-8\r\n");
    // With CODEPAGE=UTF-8 applied, the next write keeps DEVCOM as UTF-8 bytes; TearDown restores
    // GBK.
    ApplyCodePageSetting();
    EXPECT_EQ(DeviceCodePage(), "UTF-8");
    ASSERT_TRUE(WriteSetting("PC", "DEVCOM", "串口1").ok());
    EXPECT_EQ(ReadBytes(file_), "[PC]\r\nCODEPAGE=UTF-8\r\nDEVCOM=串口1\r\n");
}

TEST_F(SettingsTest, UnknownCodePageKeepsGbk) {
    WriteBytes(file_, "[PC]\r\nCODEPAGE=NO-SUCH-CODE-PAGE\r\n");
    testing::internal::CaptureStderr();
    ApplyCodePageSetting();
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DeviceCodePage(), "GBK");
    EXPECT_NE(error.find("NO-SUCH-CODE-PAGE"), std::string::npos) << error;
    // An unknown name leaves GBK in place and gives exactly one stderr line that names it;
    // CodePageWarning returns that same line without its newline.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(CodePageWarning() + "\n", error) << "the window logs the same line";
}

TEST_F(SettingsTest, NoCodePageSettingKeepsGbk) {
    testing::internal::CaptureStderr();
    // With no CODEPAGE key there is no warning on stderr and none kept.
    ApplyCodePageSetting();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(CodePageWarning(), "");
    EXPECT_EQ(DeviceCodePage(), "GBK");
}

TEST_F(SettingsTest, ConfigOptionNamesTheFile) {
    EXPECT_EQ(SettingsFilePath(), file_);
}

TEST(DefaultSettingsPlace, Cases) {
    struct Case {
        const char* name;
        bool besideExe;  // config.ini already exists in the executable's folder
        const char* xdgConfigHome;
        const char* home;
        std::string path;  // "EXE" stands for the executable's folder
        std::string folderToCreate;
    };
    // A config.ini already beside the executable wins whatever the environment says. Otherwise an
    // absolute, non-empty XDG_CONFIG_HOME is used, else the home's .config, each with the
    // program's subfolder, which is also the folder to create. With neither, the path is empty.
    const Case cases[] = {
        {"portable copy", true, "/x/conf", "/home/u", "EXE/config.ini", ""},
        {"portable copy without a home", true, nullptr, nullptr, "EXE/config.ini", ""},
        {"installed, XDG_CONFIG_HOME set", false, "/x/conf", "/home/u", "/x/conf/quorvel/config.ini",
         "/x/conf/quorvel"},
        {"installed, XDG_CONFIG_HOME unset", false, nullptr, "/home/u", "/home/u/.config/quorvel/config.ini",
         "/home/u/.config/quorvel"},
        {"installed, XDG_CONFIG_HOME empty", false, "", "/home/u", "/home/u/.config/quorvel/config.ini",
         "/home/u/.config/quorvel"},
        {"installed, XDG_CONFIG_HOME relative", false, "relative/conf", "/home/u",
         "/home/u/.config/quorvel/config.ini", "/home/u/.config/quorvel"},
        {"installed, no home", false, nullptr, nullptr, "", ""},
        {"installed, empty home", false, nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        // The executable's folder is writable here: that alone no longer places the file beside it.
        TempFolder exeFolder;
        // The file is left empty: being there is enough, whatever it holds.
        if (c.besideExe) WriteBytes(exeFolder.Path("config.ini"), "");
        std::string expected = c.path;
        // Swaps the "EXE" placeholder for the real temporary folder.
        if (expected.starts_with("EXE")) expected.replace(0, 3, exeFolder.Path());

        const SettingsPlace place = DefaultSettingsPlace(exeFolder.Path(), c.xdgConfigHome, c.home);
        EXPECT_EQ(place.path, expected) << c.name;
        EXPECT_EQ(place.folderToCreate, c.folderToCreate) << c.name;
    }
    // An unknown executable folder skips the beside-the-program check and goes straight to the
    // home rule.
    EXPECT_EQ(DefaultSettingsPlace("", nullptr, "/home/u").path, "/home/u/.config/quorvel/config.ini")
        << "executable's folder unknown";
}

TEST(SettingsFileLocation, FirstSaveCreatesTheUserFileAndItsFolder) {
    char exe[PATH_MAX] = {};
    // readlink does not add a terminator; the zeroed buffer and the size - 1 leave room for one.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::string exeFolder = std::string(exe).substr(0, std::string(exe).rfind('/'));
    // The test depends on the real executable's folder holding no config.ini, since one there
    // would become the default place.
    ASSERT_NE(access((exeFolder + "/config.ini").c_str(), F_OK), 0) << "no settings beside the test program";

    TempFolder configHome;
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", configHome.Path("conf"));
    // Clearing the chosen file makes the store fall back to the default place, which now comes
    // from the XDG_CONFIG_HOME set above.
    SetSettingsFile("");
    const std::string folder = configHome.Path("conf/quorvel");
    EXPECT_EQ(SettingsFilePath(), folder + "/config.ini");
    EXPECT_EQ(ReadSetting("PC", "COM", kPortSettingChars), "") << "nothing saved yet";
    EXPECT_NE(access(folder.c_str(), F_OK), 0) << "a read creates nothing";

    // The first write creates the missing conf folder and the program's folder inside it; the new
    // folder gets mode 0700.
    ASSERT_TRUE(WriteSetting("PC", "COM", "ttyUSB0").ok());
    EXPECT_EQ(ReadBytes(folder + "/config.ini"), "[PC]\r\nCOM=ttyUSB0\r\n");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder holds passwords";
    ASSERT_EQ(stat(configHome.Path("conf").c_str(), &info), 0) << "missing parents are made too";
    EXPECT_NE(access((exeFolder + "/config.ini").c_str(), F_OK), 0) << "nothing written beside the program";
}

}  // namespace
