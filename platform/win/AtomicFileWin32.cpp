#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/win/WideText.h"

// The Windows form of the atomic save: the bytes go to a new file beside the
// target, written through to the disk, which then takes the target's place in
// one step. An existing file is replaced by ReplaceFileW, so it keeps its
// access rules and attributes; a new one inherits its folder's (under
// %APPDATA% the user's alone, which keeps the passwords in it private).

namespace {

constexpr wchar_t kTemporarySuffix[] = L".quorvel-new";

int ErrnoFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

// The new file's name: the target's, then the process's id and a suffix, so
// that saves of one file by two programs never share one.
std::wstring TemporaryName(const std::wstring& target) {
    return target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(GetCurrentThreadId()) + kTemporarySuffix;
}

// 0, or the errno value of the failed step.
int WriteThrough(const std::wstring& name, std::string_view bytes) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrnoFor(GetLastError());
    int error = 0;
    while (!bytes.empty() && error == 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), MAXDWORD));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            error = ErrnoFor(GetLastError());
        bytes.remove_prefix(written);
    }
    if (error == 0 && !FlushFileBuffers(file)) error = ErrnoFor(GetLastError());
    CloseHandle(file);
    return error;
}

int Replace(const std::wstring& target, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
    const std::wstring temporary = TemporaryName(target);
    int error = WriteThrough(temporary, bytes);
    if (error == 0) {
        const bool replaced =
            exists ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                  nullptr, nullptr) != 0
                   : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (!replaced) error = ErrnoFor(GetLastError());
    }
    if (error != 0) DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace

Result WriteFileAtomically(const std::string& path, std::string_view bytes, FileAccess, mode_t* droppedFrom) {
    if (droppedFrom) *droppedFrom = 0;
    const int error = Replace(Utf8ToWide(path), bytes);
    return error == 0 ? Result::Ok() : FileWriteFailure(error);
}

// Windows has no file-size signal: a write past a limit just fails.
void IgnoreFileSizeSignal() {}
