/*
 * Reads and writes the "RECONNECT" switch of section "PC" as "1" or "0".
 */
#include "device/ReconnectSetting.h"

#include "device/Settings.h"

namespace {

constexpr const char* kSection = "PC";
constexpr const char* kKey = "RECONNECT";

}  // namespace

bool AutoReconnectEnabled() {
    return ReadSetting(kSection, kKey, kPortSettingChars).starts_with('1');
}

Result SaveAutoReconnect(bool on) {
    return WriteSetting(kSection, kKey, on ? "1" : "0");
}
