#include "device/Settings.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/FileError.h"
#include "platform/IniFile.h"
#include "platform/ProgramPlaces.h"
#include "platform/Texts.h"

namespace {

constexpr std::string_view kFileName = "config.ini";
constexpr std::string_view kAppFolder = "quorvel";
constexpr std::string_view kPcSection = "PC";
constexpr size_t kRestartChars = 64;
constexpr size_t kCodePageChars = 64;

std::mutex placeMutex;
std::string explicitFile;  // from --config

// Two writes of different keys must not both start from the old file, or one
// of them would be lost.
std::mutex writeMutex;

// config.ini beside the program when it is there, else in `userFolder`.
SettingsPlace SettingsPlaceFor(const std::string& exeFolder, const std::string& userFolder) {
    const std::string besideExe = exeFolder + "/" + std::string(kFileName);
    if (!exeFolder.empty() && access(besideExe.c_str(), F_OK) == 0) return {besideExe, {}};
    if (userFolder.empty()) return {};
    return {userFolder + "/" + std::string(kFileName), userFolder};
}

SettingsPlace LocateSettingsFile() {
    {
        std::lock_guard lock(placeMutex);
        if (!explicitFile.empty()) return {explicitFile, {}};
    }
    return SettingsPlaceFor(ProgramFolder(), UserAppFolder(kAppFolder));
}

// mkdir -p, each folder it creates private to the user.
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        if (MakePrivateFolder(folder.substr(0, slash)) != 0 && errno != EEXIST) return false;
    }
    if (MakePrivateFolder(folder) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

// Where a batch for `path` (empty: the settings file) writes. A save that
// names the settings file by its path (the parameter set saved there) makes
// the settings file's folder as any other save of it does.
SettingsPlace PlaceToWrite(const std::string& path) {
    SettingsPlace settingsFile = LocateSettingsFile();
    if (path.empty() || path == settingsFile.path) return settingsFile;
    return {path, {}};
}

// A save that failed: which file, and why.
Result SaveFailed(Status status, const std::string& fileWord, const std::string& path,
                  const std::string& why) {
    return Result::Failure(status, Text(TextId::kFileWriteFailed, {fileWord, path, why}));
}

}  // namespace

void SetSettingsFile(const std::string& path) {
    std::lock_guard lock(placeMutex);
    explicitFile = path;
}

std::string SettingsFilePath() {
    return LocateSettingsFile().path;
}

SettingsPlace DefaultSettingsPlace(const std::string& exeFolder, const char* xdgConfigHome,
                                   const char* home) {
    return SettingsPlaceFor(exeFolder, UserAppFolderFrom(xdgConfigHome, home, kAppFolder));
}

std::string ReadSetting(std::string_view section, std::string_view key, size_t areaChars) {
    if (areaChars == 0) return {};
    IniFile file;
    if (!LoadIniFile(SettingsFilePath(), file)) return {};
    return CutUtf8(file.Value(section, key).value_or(""), areaChars - 1);
}

Result WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    SettingsBatch batch;
    batch.Write(section, key, value);
    return batch.Commit();
}

void SettingsBatch::Write(std::string_view section, std::string_view key, std::string_view value) {
    entries.push_back({std::string(section), std::string(key), std::string(value)});
}

Result SettingsBatch::Commit() {
    const SettingsPlace place = PlaceToWrite(path);
    std::lock_guard lock(writeMutex);
    IniFile file;
    // A file that exists but cannot be read must not be replaced.
    if (const Result loaded = LoadIniFile(place.path, file); !loaded && loaded.status() != Status::kNotFound)
        return SaveFailed(loaded.status(), fileWord, place.path, loaded.message());
    std::string refused = refusal;
    for (const Entry& entry : entries) {
        if (!file.SetValue(entry.section, entry.key, entry.value) && refused.empty())
            refused =
                Text(entry.value.find_first_of("\r\n") != std::string::npos ? TextId::kValueHoldsLineBreak
                                                                            : TextId::kValueNotWritable,
                     {entry.key});
    }
    entries.clear();
    if (!refused.empty()) return SaveFailed(Status::kRefused, fileWord, place.path, refused);
    if (!place.folderToCreate.empty() && !MakeFolders(place.folderToCreate)) {
        const Result made = FileWriteFailure(errno);
        return SaveFailed(made.status(), fileWord, place.folderToCreate, made.message());
    }
    if (const Result saved = SaveIniFile(place.path, file, fileAccess, &droppedFrom); !saved)
        return SaveFailed(saved.status(), fileWord, place.path, saved.message());
    return Result::Ok();
}

std::string SettingsSaveFailedLine(const Result& failed) {
    return Text(TextId::kSettingsSaveFailedLine, {failed.message()}) + "\n";
}

bool NeedsHandshake(std::string_view devicePort) {
    return devicePort == kDevicePorts[0];
}

PortSettings LoadPortSettings() {
    PortSettings settings;
    settings.port = ReadSetting(kPcSection, "COM", kPortNameChars);
    settings.speedText = ReadSetting(kPcSection, "BDRT", kPortSettingChars);
    settings.restart = ReadSetting(kPcSection, "RESETDEV", kPortSettingChars);
    settings.devicePort = ReadSetting(kPcSection, "DEVCOM", kPortSettingChars);
    settings.speed = ParseLeadingDecimal(settings.speedText);
    return settings;
}

Result SavePortSettings(const std::string& port, uint32_t speed, const std::string& restart,
                        const std::string& devicePort) {
    // "%d" of the unsigned speed, as the file has always held it: a speed above
    // INT32_MAX is written negative (and then reads back as 0).
    const std::string speedText = std::to_string(static_cast<int32_t>(speed));
    SettingsBatch batch;
    batch.Write(kPcSection, "COM", port);
    batch.Write(kPcSection, "BDRT", speedText);
    batch.Write(kPcSection, "RESETDEV", restart);
    batch.Write(kPcSection, "DEVCOM", devicePort);
    return batch.Commit();
}

bool AutoRestartEnabled() {
    return ReadSetting(kPcSection, "RESETDEV", kRestartChars).starts_with('1');
}

bool FastRepliesEnabled() {
    return ReadSetting(kPcSection, "FASTREPLY", kPortSettingChars).starts_with('1');
}

uint32_t ParseLeadingDecimal(std::string_view text) {
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const auto digit = static_cast<uint32_t>(c - '0');
        // Saturates, as the C library's conversion does, instead of wrapping round.
        if (value > (kMax - digit) / 10) return kMax;
        value = value * 10 + digit;
    }
    return value;
}

namespace {

std::string codePageWarning;  // set at start-up, before any worker exists

}  // namespace

void ApplyCodePageSetting() {
    codePageWarning.clear();
    const std::string name = ReadSetting(kPcSection, "CODEPAGE", kCodePageChars);
    if (name.empty() || SetDeviceCodePage(name)) return;
    codePageWarning = Text(TextId::kCodePageUnknown, {name, DeviceCodePage()});
    std::fprintf(stderr, "%s\n", codePageWarning.c_str());
}

const std::string& CodePageWarning() {
    return codePageWarning;
}
