#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/Result.h"

// Who may read and write the file after a write.
enum class FileAccess {
    kKeep,       // an existing file keeps its permissions
    kOwnerOnly,  // an existing file loses its group's and others' permissions (the bytes hold secrets)
};

// Replaces the file at `path` with `bytes` so that a crash or power loss leaves
// either the old file or the new one, never half of one, and a kill leaves no
// copy behind: the bytes go to an unnamed file in the same folder (O_TMPFILE),
// are synced, get a name and are renamed over the old file in one step. Where
// the file system has no unnamed files, a named temporary file is used, and
// what an earlier, killed write left of those is removed on the next write.
//
// A new file is readable by its owner only (0600: the settings file holds
// passwords in clear); an existing file keeps its mode (see `fileAccess`) and,
// where permitted, its owner. A file its owner may not write (a read-only
// file) is not replaced. A symbolic link is followed, so the link stays;
// but in a sticky folder that others may write to (/tmp) only a link of the
// user's own or of the folder's owner is, as the kernel's protected-symlinks
// rule has it: another user's link there is refused (ELOOP).
// A write past the file-size limit fails as any other (EFBIG), once
// IgnoreFileSizeSignal has run. Saves of one file running at the same time,
// in one process or in several, never remove each other's temporary file.
//
// On failure the old file is untouched and the result says why
// (FileWriteFailure: no folder, a path that is a folder, no permission or a
// read-only file, a planted link, disk full, ...). When `fileAccess`
// took permissions away, `droppedFrom` (when given) receives the old file's
// permission bits; otherwise it is set to 0.
Result WriteFileAtomically(const std::string& path, std::string_view bytes,
                           FileAccess fileAccess = FileAccess::kKeep, mode_t* droppedFrom = nullptr);

// Ignores SIGXFSZ for the whole process, so that a write past the file-size
// limit fails with EFBIG, which is reported, instead of ending the program
// unsaved. Programs call it once at start-up, before any thread: changing a
// signal's disposition around each write would race other threads' writes.
void IgnoreFileSizeSignal();
