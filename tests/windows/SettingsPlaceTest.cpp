/*
 * Tests where the settings file lives on Windows. It lives under %APPDATA% in a folder named for
 * the program, there is none when %APPDATA% is unset, and a config.ini beside the program is read
 * while it exists. ScopedAppData points %APPDATA% at a WinTempFolder for one test and restores it
 * afterwards. The fixture calls SetSettingsFile("") before and after each test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "WinTempFolder.h"
#include "device/Settings.h"
#include "platform/ProgramPlaces.h"
#include "platform/win/WideText.h"

namespace {

// Sets %APPDATA% (unset for nullopt) for the test's duration.
class ScopedAppData {
public:
    explicit ScopedAppData(const std::optional<std::string>& value) {
        wchar_t old[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", old, MAX_PATH);
        // A missing value, or one too long for MAX_PATH, leaves old_ empty, so the destructor
        // removes APPDATA instead of restoring a truncated value.
        if (length > 0 && length < MAX_PATH) old_ = std::wstring(old, length);
        SetEnvironmentVariableW(L"APPDATA", value ? Utf8ToWide(*value).c_str() : nullptr);
    }
    ~ScopedAppData() { SetEnvironmentVariableW(L"APPDATA", old_ ? old_->c_str() : nullptr); }

private:
    std::optional<std::wstring> old_;
};

class SettingsPlaceTest : public testing::Test {
protected:
    void SetUp() override { SetSettingsFile(""); }
    void TearDown() override { SetSettingsFile(""); }
    WinTempFolder appData;
};

TEST_F(SettingsPlaceTest, UserFileIsInAppData) {
    const ScopedAppData scoped(appData.Path());
    EXPECT_EQ(UserAppFolder("quorvel"), appData.Path("quorvel"));
    ASSERT_TRUE(WriteSetting("PC", "BDRT", "9600").ok()) << "the first save makes the folder";
    EXPECT_EQ(ReadFileBytes(appData.Path("quorvel\\config.ini")), "[PC]\r\nBDRT=9600\r\n");
    EXPECT_EQ(ReadSetting("PC", "BDRT", 16), "9600");
}

TEST_F(SettingsPlaceTest, NoAppDataNoUserFile) {
    const ScopedAppData scoped(std::nullopt);
    EXPECT_EQ(UserAppFolder("quorvel"), "");
    EXPECT_EQ(SettingsFilePath(), "");
}

TEST_F(SettingsPlaceTest, ConfigBesideTheProgramWins) {
    const ScopedAppData scoped(appData.Path());
    const std::string beside = ProgramFolder() + "\\config.ini";
    WriteFileBytes(beside, "[PC]\r\nBDRT=115200\r\n");
    EXPECT_EQ(ReadSetting("PC", "BDRT", 16), "115200");
    DeleteFileW(Utf8ToWide(beside).c_str());
    EXPECT_EQ(ReadSetting("PC", "BDRT", 16), "") << "back to the empty user file";
}

}  // namespace
