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

Result CheckSettingsFileExists() {
    const std::string path = SettingsFilePath();
    IniFile file;
    if (LoadIniFile(path, file).status() != Status::kNotFound) return Result::Ok();
    return Result::Failure(Status::kNotFound,
                           "原因:配置文件" + path + "不存在,其中的串口(COM)和波特率(BDRT)无从读取");
}
