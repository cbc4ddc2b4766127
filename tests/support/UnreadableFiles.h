#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/TempFolder.h"

// What may stand in a settings or parameter file's place and cannot be read as
// one, and how the log says why. A FIFO among them: reading must not wait.
struct UnreadableFile {
    const char* name;
    void (*make)(const std::string& path);
    const char* why;
};

inline std::vector<UnreadableFile> UnreadableFiles() {
    return {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "它是一个文件夹"},
        {"FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "它不是普通文件"},
        {"5 MB",
         [](const std::string& path) { WriteBytes(path, "[PC]\r\n[AT]\r\n" + std::string(5 << 20, ';')); },
         "文件过大,不是配置文件"},
    };
}
