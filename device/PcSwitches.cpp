/*
 * Reads and writes two on/off keys of section "PC". One pair of helpers serves both keys, so they
 * follow the same rule.
 */
#include "device/PcSwitches.h"

#include "device/Settings.h"

namespace {

constexpr const char* kSection = "PC";
constexpr const char* kReconnectKey = "RECONNECT";
constexpr const char* kMonitorKey = "MONITOR";

bool SwitchOn(const char* key) {
    // Only a leading '1' counts, so "10" is on, while "01", "" and a missing key are off.
    return ReadSetting(kSection, key, kPortSettingChars).starts_with('1');
}

Result SaveSwitch(const char* key, bool on) {
    return WriteSetting(kSection, key, on ? "1" : "0");
}

}  // namespace

bool AutoReconnectEnabled() {
    return SwitchOn(kReconnectKey);
}

Result SaveAutoReconnect(bool on) {
    return SaveSwitch(kReconnectKey, on);
}

bool MonitorAfterRestartEnabled() {
    return SwitchOn(kMonitorKey);
}

Result SaveMonitorAfterRestart(bool on) {
    return SaveSwitch(kMonitorKey, on);
}
