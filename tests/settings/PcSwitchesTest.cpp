// The window's on/off choices in section "PC": off unless the value begins
// with '1', written as "1" or "0" beside the keys already there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/PcSwitches.h"
#include "tests/support/ScopedSettingsFile.h"

namespace {

// Each entry ties a key name to its reader and saver so every test below runs the same checks over
// all switches; a new switch added to kSwitches is covered by all of them.
struct Switch {
    const char* key;
    bool (*enabled)();
    Result (*save)(bool on);
};

const std::vector<Switch> kSwitches = {
    {"RECONNECT", AutoReconnectEnabled, SaveAutoReconnect},
    {"MONITOR", MonitorAfterRestartEnabled, SaveMonitorAfterRestart},
};

TEST(PcSwitches, OffUnlessTheValueBeginsWithOne) {
    struct Case {
        const char* name;
        std::string section;  // the lines of [PC] after the header
        bool on;
    };
    for (const Switch& s : kSwitches) {
        const std::string key = s.key;
        // Only the first character decides: "10" reads on and "yes" reads off, and "missing" holds
        // only another key, so the switch falls back to off.
        const std::vector<Case> cases = {
            {"missing", "BDRT=9600\r\n", false}, {"1", key + "=1\r\n", true},
            {"10", key + "=10\r\n", true},       {"0", key + "=0\r\n", false},
            {"yes", key + "=yes\r\n", false},    {"empty", key + "=\r\n", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(key + " " + c.name);
            // A fresh settings file per case, so no case sees a value left by the one before.
            ScopedSettingsFile settings;
            WriteBytes(settings.path, "[PC]\r\n" + c.section);
            EXPECT_EQ(s.enabled(), c.on);
        }
    }
}

TEST(PcSwitches, SavedBesideTheOtherKeys) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.key);
        ScopedSettingsFile settings;
        WriteBytes(settings.path, "[PC]\r\nBDRT=9600\r\n");
        ASSERT_TRUE(s.save(true).ok());
        // The saved key goes after the existing BDRT line, which stays as it was, with the file's
        // CRLF line ends.
        EXPECT_EQ(ReadBytes(settings.path), "[PC]\r\nBDRT=9600\r\n" + std::string(s.key) + "=1\r\n");
        EXPECT_TRUE(s.enabled());
        ASSERT_TRUE(s.save(false).ok());
        // Saving off rewrites the same line to "0" rather than adding a second key.
        EXPECT_EQ(ReadBytes(settings.path), "[PC]\r\nBDRT=9600\r\n" + std::string(s.key) + "=0\r\n");
        EXPECT_FALSE(s.enabled());
    }
}

TEST(PcSwitches, EachIsItsOwnKey) {
    ScopedSettingsFile settings;
    // Only RECONNECT is set, which shows that one switch's key never turns the other on.
    WriteBytes(settings.path, "[PC]\r\nRECONNECT=1\r\n");
    EXPECT_TRUE(AutoReconnectEnabled());
    EXPECT_FALSE(MonitorAfterRestartEnabled()) << "the monitor is off by default";
}

}  // namespace
