/*
 * Finds the executable's folder and the user's app folder under %APPDATA% as UTF-8. It also
 * creates a folder, reporting failure as -1 with errno set.
 */
#include <windows.h>

#include <cerrno>
#include <vector>

#include "platform/ProgramPlaces.h"
#include "platform/win/WideText.h"

namespace {

constexpr DWORD kLongestPath = 32768;

}  // namespace

std::string ProgramFolder() {
    std::vector<wchar_t> path(kLongestPath);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
    // A length equal to the buffer means the path was cut short; that and a failure both give an
    // empty string.
    if (length == 0 || length >= kLongestPath) return {};
    const std::wstring_view exe(path.data(), length);
    const size_t separator = exe.find_last_of(L"\\/");
    // Drops the file name after the last backslash or slash; a name with neither gives an empty
    // string.
    return separator == std::wstring_view::npos ? std::string() : WideToUtf8(exe.substr(0, separator));
}

std::string UserAppFolder(std::string_view app) {
    std::vector<wchar_t> appData(kLongestPath);
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", appData.data(), kLongestPath);
    // An unset variable gives 0, and a value too long gives its needed size; both give an empty
    // string.
    if (length == 0 || length >= kLongestPath) return {};
    return WideToUtf8(std::wstring_view(appData.data(), length)) + "\\" + std::string(app);
}

// The folder inherits its parent's access rules: under %APPDATA% only the user's.
int MakePrivateFolder(const std::string& path) {
    if (CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr)) return 0;
    switch (GetLastError()) {
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_ACCESS_DENIED:
            errno = EACCES;
            break;
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        default:
            errno = EIO;
    }
    return -1;
}
