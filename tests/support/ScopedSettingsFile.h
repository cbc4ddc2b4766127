#pragma once

#include <string>

#include "device/Settings.h"
#include "settings/TempFolder.h"

// config.ini in a fresh folder of the test's own, made the program's settings
// file for the object's lifetime, so that no file beside the test program
// decides anything; the default place is restored afterwards.
class ScopedSettingsFile {
public:
    ScopedSettingsFile() { SetSettingsFile(path); }
    ~ScopedSettingsFile() { SetSettingsFile(""); }
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

    // The file as section "PC" with only the restart-after-write switch.
    void SetRestart(const std::string& value) const {
        WriteBytes(path, "[PC]\r\nRESETDEV=" + value + "\r\n");
    }

    const TempFolder folder;
    const std::string path = folder.Path("config.ini");
};
