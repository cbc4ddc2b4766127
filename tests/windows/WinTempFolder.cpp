/*
 * Implements the Windows test helpers: a uniquely named folder under the temporary path, deleted
 * with all it holds when the object is destroyed, and whole-file binary reads and writes by UTF-8
 * path. Paths are converted to UTF-16 before reaching Windows or std::filesystem, so non-ASCII
 * names work.
 */
#include "WinTempFolder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/WideText.h"

namespace {

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // Attributes are reset first because DeleteFileW refuses a read-only file; return
            // values go unchecked, so removal is best effort.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

WinTempFolder::WinTempFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring base(temp, length);
    // Process id, tick count and attempt number make up the name; if CreateDirectoryW fails, for
    // example because the name exists, the next attempt number is tried.
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring folder = base + L"quorvel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = WideToUtf8(folder);
            return;
        }
    }
}

WinTempFolder::~WinTempFolder() {
    RemoveTree(Utf8ToWide(path_));
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(std::filesystem::path(Utf8ToWide(path)), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(Utf8ToWide(path)), std::ios::binary) << bytes;
}
