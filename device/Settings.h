#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Result.h"

// The program's settings file (config.ini): section "PC" holds the program
// settings, section "AT" the saved parameter set. Values cross this interface as
// UTF-8; the file itself keeps its own encoding (see platform/IniFile.h).
// Every access opens, reads or writes and closes the file on its own.

// Where the settings file lives: the path given by --config when one was set,
// else the default place (DefaultSettingsPlace). An empty path returns to the
// default place. Call at start-up, before any other access.
void SetSettingsFile(const std::string& path);
std::string SettingsFilePath();

struct SettingsPlace {
    std::string path;            // empty when there is no place at all
    std::string folderToCreate;  // created (mode 0700) on the first write; empty when not ours to create
};

// The default place. config.ini beside the executable in `exeFolder` when it
// already exists there: a program unpacked in a folder of its own keeps its
// settings with it. Otherwise the user's configuration place, never a system
// folder such as /usr/bin: $XDG_CONFIG_HOME/quorvel/config.ini when that
// variable holds an absolute path, else $HOME/.config/quorvel/config.ini. The
// arguments are the two variables' values (null when unset).
SettingsPlace DefaultSettingsPlace(const std::string& exeFolder, const char* xdgConfigHome, const char* home);

// The key's value cut to `areaChars` - 1 characters; "" when the file, section
// or key is missing. Section and key names compare without regard to ASCII case.
std::string ReadSetting(std::string_view section, std::string_view key, size_t areaChars);

// Writes one key, keeping every other line of the file; creates file, section
// or key as needed (and the folder quorvel/ of the user's configuration place,
// mode 0700). A new file gets mode 0600: it holds passwords in clear.
// Atomic (temporary file, then rename); on failure the file stays as it was and
// the result says which file and why (see SettingsSaveFailedLine). Values with
// a line break are refused: they would add lines.
Result WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// Several key writes in one atomic rewrite of the file, with the same result
// as WriteSetting for each in order: saving the whole parameter set rewrites
// and syncs the file once, not once per key (which froze the window for
// seconds). Nothing reaches the file before Commit, and nothing at all when a
// key is refused: a failed save never leaves a partial set behind.
class SettingsBatch {
public:
    // Writes the settings file.
    SettingsBatch() = default;
    // Writes the INI file at `path` instead (a parameter file of the user's
    // choice); its folder must exist, unless `path` is the settings file.
    // A failure's message calls the file `fileWord` ("参数文件").
    explicit SettingsBatch(std::string path, std::string fileWord = kSettingsFileWord)
        : path(std::move(path)), fileWord(std::move(fileWord)) {}

    void Write(std::string_view section, std::string_view key, std::string_view value);
    // The values hold secrets: a file that others could read becomes its
    // owner's only (see DroppedPermissions).
    void KeepPrivate() { fileAccess = FileAccess::kOwnerOnly; }
    // Makes Commit fail with `why` (naming the file), writing nothing: the
    // values make a set that could not be read back.
    void Refuse(std::string why) { refusal = std::move(why); }
    // Fails when a key was refused or the file could not be written.
    Result Commit();
    // After Commit: the file's permission bits before KeepPrivate took some
    // away; 0 when it took none.
    mode_t DroppedPermissions() const { return droppedFrom; }

private:
    struct Entry {
        std::string section, key, value;
    };
    static constexpr char kSettingsFileWord[] = "配置文件";
    std::string path;
    std::string fileWord = kSettingsFileWord;
    std::vector<Entry> entries;
    std::string refusal;
    FileAccess fileAccess = FileAccess::kKeep;
    mode_t droppedFrom = 0;
};

struct PortSettings {
    std::string port;        // "COM"
    uint32_t speed = 0;      // "BDRT" parsed: digits up to the first non-digit, none gives 0
    std::string speedText;   // "BDRT" as read
    std::string restart;     // "RESETDEV"
    std::string devicePort;  // "DEVCOM": "串口1" or "串口2"
};

constexpr size_t kPortSettingChars = 32;

// The device ports ("DEVCOM") the serial settings offer, as the settings file
// keeps them. On the first the device takes commands only after the
// configuration-mode handshake; on the other it takes them at once.
inline constexpr std::string_view kDevicePorts[] = {"串口1", "串口2"};
// Whether a device on `devicePort` needs the handshake before it takes commands.
bool NeedsHandshake(std::string_view devicePort);
// "COM" may hold a path: a stable /dev/serial/by-id/ name runs well past the
// 31 characters of the other keys, and a cut one names nothing.
constexpr size_t kPortNameChars = 4096;

PortSettings LoadPortSettings();
// Fails when the file could not be written (it then holds the old values).
Result SavePortSettings(const std::string& port, uint32_t speed, const std::string& restart,
                        const std::string& devicePort);

// The log line of a save that did not reach its file (`failed`, from a save
// above), "错误[004]:配置文件写入失败(PATH,<why>)...\n" (a batch's own word
// for its file in place of 配置文件), said instead of a completion line so
// that it is not taken for one that did.
std::string SettingsSaveFailedLine(const Result& failed);

// True when "RESETDEV" begins with '1'.
bool AutoRestartEnabled();

// True when "FASTREPLY" begins with '1': transactions end once their answer is
// complete (CDtuDevice::fastReplies) instead of after the fixed wait.
bool FastRepliesEnabled();

// Parses leading decimal digits ("9600x" gives 9600, "" gives 0), as the
// stored speed and counts are read.
uint32_t ParseLeadingDecimal(std::string_view text);

// Applies key "CODEPAGE" of section "PC" (an iconv name, such as "UTF-8") as the
// device code page when it is set; an unknown name leaves GBK and says so on
// standard error. Programs call it at start-up, after SetSettingsFile.
void ApplyCodePageSetting();

// What the last ApplyCodePageSetting said about an unknown name, or "": the
// window repeats it in its log pane, which does not exist yet at that time.
const std::string& CodePageWarning();
