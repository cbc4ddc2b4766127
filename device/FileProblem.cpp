#include "device/FileProblem.h"

#include "device/Settings.h"
#include "platform/IniFile.h"

Result CheckSettingsFile() {
    const std::string path = SettingsFilePath();
    IniFile file;
    const Result loaded = LoadIniFile(path, file);
    if (loaded || loaded.status() == Status::kNotFound) return Result::Ok();
    return Result::Failure(loaded.status(), "无法读取配置文件" + path + "," + loaded.message());
}
