#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The program's settings file (config.ini): section "PC" holds the program
// settings, section "AT" the saved parameter set. Values cross this interface as
// UTF-8; the file itself keeps its own encoding (see platform/IniFile.h).
// Every access opens, reads or writes and closes the file on its own.

// Where the settings file lives: the path given by --config when one was set,
// else config.ini next to the executable when it exists there or that folder is
// writable, else $XDG_CONFIG_HOME/quorvel/config.ini (~/.config/quorvel/).
void SetSettingsFile(const std::string& path);
std::string SettingsFilePath();

// The key's value cut to `areaChars` - 1 characters; "" when the file, section
// or key is missing. Section and key names compare without regard to ASCII case.
std::string ReadSetting(std::string_view section, std::string_view key, size_t areaChars);

// Writes one key, keeping every other line of the file; creates file, section
// or key as needed. Atomic (temporary file, then rename); 0, or -1 on failure.
int WriteSetting(std::string_view section, std::string_view key, std::string_view value);

struct PortSettings {
    std::string port;        // "COM"
    uint32_t speed = 0;      // "BDRT" parsed: digits up to the first non-digit, none gives 0
    std::string speedText;   // "BDRT" as read
    std::string restart;     // "RESETDEV"
    std::string devicePort;  // "DEVCOM": "串口1" or "串口2"
};

constexpr size_t kPortSettingChars = 32;

PortSettings LoadPortSettings();
int SavePortSettings(const std::string& port, uint32_t speed, const std::string& restart,
                     const std::string& devicePort);

// True when "RESETDEV" begins with '1'.
bool AutoRestartEnabled();

// Parses leading decimal digits ("9600x" gives 9600, "" gives 0), as the
// stored speed and counts are read.
uint32_t ParseLeadingDecimal(std::string_view text);
