#pragma once

#include <string>

// A new empty folder under the user's temporary folder, removed with what it
// holds when the object goes. Paths are UTF-8 with backslashes.
class WinTempFolder {
public:
    WinTempFolder();
    ~WinTempFolder();
    WinTempFolder(const WinTempFolder&) = delete;
    WinTempFolder& operator=(const WinTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// The whole file, or nothing when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
