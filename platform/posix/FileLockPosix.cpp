/*
 * Non-blocking exclusive flock, fsync and an effective-user ownership check, each reported as a
 * bool.
 */
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileLock.h"

bool TryLockExclusive(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}

bool OwnedByUser(const struct stat& info) {
    return info.st_uid == ::geteuid();
}
