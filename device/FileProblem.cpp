/*
 * Both checks load the settings file only to learn its status, and throw the parsed contents away.
 */
#include "device/FileProblem.h"

#include "device/Settings.h"
#include "platform/IniFile.h"
#include "platform/Texts.h"

Result CheckSettingsFile() {
    const std::string path = SettingsFilePath();
    IniFile file;
    const Result loaded = LoadIniFile(path, file);
    // A missing file passes, as it reads as empty values; any other failure keeps its own status.
    if (loaded || loaded.status() == Status::kNotFound) return Result::Ok();
    return Result::Failure(loaded.status(), Text(TextId::kSettingsUnreadable, {path, loaded.message()}));
}

Result CheckSettingsFileExists() {
    const std::string path = SettingsFilePath();
    IniFile file;
    // Any status but kNotFound, an unreadable file included, counts as present here.
    if (LoadIniFile(path, file).status() != Status::kNotFound) return Result::Ok();
    return Result::Failure(Status::kNotFound, Text(TextId::kReasonSettingsFileMissing, {path}));
}
