#pragma once

#include <sys/stat.h>

// The few file calls whose form differs between Linux and Windows
// (FileLockPosix.cpp, win/FileLockWin32.cpp).

// Locks the whole open file `fd` for this process alone, without waiting. The
// lock goes when the file is closed or the process ends, however it ends.
// False with errno EWOULDBLOCK when another holds it, or another errno.
bool TryLockExclusive(int fd);

// Writes what the system holds of `fd` to the disk. False with errno set.
bool SyncFile(int fd);

// Whether the file `info` belongs to the user running the program. Windows
// files have no such owner id: the user's own folders are protected by
// their access lists instead, so it is true there.
bool OwnedByUser(const struct stat& info);
