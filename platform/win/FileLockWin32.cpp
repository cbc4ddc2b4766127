/*
 * Gives POSIX-style lock, sync and ownership helpers over a C runtime descriptor by taking its
 * Windows handle; a failure sets errno.
 */
#include <errno.h>
#include <io.h>
#include <windows.h>

#include "platform/FileLock.h"

namespace {

// Locks far past any file's end: LockFileEx locks a range, not the file.
constexpr DWORD kWholeFileLow = MAXDWORD;
constexpr DWORD kWholeFileHigh = MAXDWORD;

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

bool TryLockExclusive(int fd) {
    OVERLAPPED from{};
    if (LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeFileLow,
                   kWholeFileHigh, &from))
        return true;
    // A lock held elsewhere maps to EWOULDBLOCK, any other failure to EIO.
    errno = GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : EIO;
    return false;
}

bool SyncFile(int fd) {
    if (FlushFileBuffers(HandleOf(fd))) return true;
    errno = EIO;
    return false;
}

// Every file passes the ownership check here.
bool OwnedByUser(const struct stat&) {
    return true;
}
