/*
 * Checks WriteFileAtomically on Windows inside a WinTempFolder. It tests that bytes land unchanged
 * in a new file and in an existing one. It also tests that a write to a folder, a read-only file
 * or a path in a missing folder fails with the matching errno message and keeps the old content.
 * After each test, EntriesIn counts the folder to show that no temporary file is left beside the
 * target.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "WinTempFolder.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/win/WideText.h"

namespace {

// The names in `folder`, but "." and "..".
int EntriesIn(const std::string& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(Utf8ToWide(folder + "\\*").c_str(), &entry);
    int count = 0;
    // A folder that cannot be searched counts as holding nothing, and no handle is open then, so
    // FindClose is skipped.
    if (search == INVALID_HANDLE_VALUE) return count;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") ++count;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return count;
}

TEST(AtomicFileWin32, WritesBytesAsTheyAre) {
    WinTempFolder folder;
    const std::string path = folder.Path("config.ini");
    // The CRLF pairs, the lone LF, the non-ASCII bytes and the 0x1A byte would each change under
    // text-mode I/O, so reading back the same bytes shows a binary write.
    const std::string bytes = "[PC]\r\nNAME=\xB4\xAE\xBF\xDA\r\nLF only\n\x1A end";
    ASSERT_TRUE(WriteFileAtomically(path, bytes).ok()) << "a new file";
    EXPECT_EQ(ReadFileBytes(path), bytes) << "no CRLF or Ctrl-Z translated";
    ASSERT_TRUE(WriteFileAtomically(path, "second").ok()) << "an existing file";
    EXPECT_EQ(ReadFileBytes(path), "second");
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file left";
}

TEST(AtomicFileWin32, RefusalsLeaveTheOldFile) {
    WinTempFolder folder;
    const std::string readOnly = folder.Path("locked.ini");
    WriteFileBytes(readOnly, "old");
    // The read-only attribute is what makes this the EACCES case; RemoveTree resets attributes
    // before deleting, so the folder can still be removed.
    SetFileAttributesW(Utf8ToWide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"a folder", folder.Path(), EISDIR},
        {"a read-only file", readOnly, EACCES},
        {"no such folder", folder.Path("missing\\config.ini"), ENOENT},
    };
    for (const Case& c : cases) {
        const Result written = WriteFileAtomically(c.path, "new");
        EXPECT_FALSE(written.ok()) << c.name;
        EXPECT_EQ(written.message(), FileWriteFailure(c.error).message()) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "old");
    // Only locked.ini may remain: no refused case created its target or left a temporary file.
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file left";
}

}  // namespace
