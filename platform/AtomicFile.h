#pragma once

#include <string>
#include <string_view>

// Replaces the file at `path` with `bytes` so that a crash or power loss leaves
// either the old file or the new one, never half of one: the bytes go to a
// temporary file in the same folder, are synced, and the temporary file is
// renamed over the old one. A new file is readable by its owner only (0600: the
// settings file holds passwords in clear); an existing file keeps its mode and,
// where permitted, its owner. A symbolic link is followed, so the link stays.
// Returns 0, or -1 with the old file untouched (no folder, a path that is a
// folder, no permission, disk full, ...).
int WriteFileAtomically(const std::string& path, std::string_view bytes);
