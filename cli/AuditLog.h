#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// The provisioning audit file: JSON Lines, one record per step of a unit,
// each appended whole and synced to disk before the next:
//
//   {"time":"2026-12-15T10:30:00Z","unit":"pump-01","port":"ttyUSB0","result":"started","version":""}
//   {"time":"2026-12-15T10:30:09Z","unit":"pump-01","port":"ttyUSB0","result":"ok","version":"..."}
//
// A power cut can leave the last line half-written; reading ignores a line
// without its line feed, and the next append starts on a line of its own.
// Any JSON writer's form of a record is read (other key order, spacing, \u
// escapes, a CRLF line end), as a tool or an editor may have rewritten it.

// The audit file of one provisioning run, held open and locked from before
// the first port is opened until the run ends: a second run on the same file
// would hand out the same units again.
class AuditFile {
public:
    // Opens the file at `path` (made with mode 0600 when it does not exist),
    // locks it and reads its records. Nothing, with `error` set, when it is
    // not a regular file, cannot be read and appended to, is another user's
    // or writable by others (its records could be forged, and ours would go
    // to them), or another run holds it.
    static std::unique_ptr<AuditFile> Open(const std::string& path, std::string& error);
    ~AuditFile();
    AuditFile(const AuditFile&) = delete;
    AuditFile& operator=(const AuditFile&) = delete;

    // Each unit's latest result when the file was opened ("started", "ok",
    // "failed", "stopped", "mismatch").
    const std::map<std::string, std::string>& LatestResults() const { return latest; }
    // The units that were unfinished when the file was opened (UnfinishedUnitsIn).
    const std::set<std::string>& UnfinishedUnits() const { return unfinished; }

    // Appends `record` (one JSON object, no line end) and a line feed and syncs
    // the file. False, with `error` set, when it could not be written. Any
    // thread; appends take turns on a lock of their own, so a slow disk holds
    // up no port's log or commands.
    bool Append(std::string_view record, std::string& error);

private:
    AuditFile(int fd, std::string path) : fd(fd), path(std::move(path)) {}

    const int fd;
    const std::string path;
    std::map<std::string, std::string> latest;
    std::set<std::string> unfinished;
    std::mutex appendMutex;
};

// Each unit's latest result in the JSON Lines `text`. Lines that are not a
// record with a string "unit" and "result" are skipped, as is a last line
// without its line feed.
std::map<std::string, std::string> LatestResultsIn(std::string_view text);

// The units whose device may hold their values while no result says how the
// write ended: the latest record "started" (a run killed half-way), or
// "stopped" right after "started" (Ctrl-C once the device was touched: the
// writes under way finish, and their read-back may not). Records as for
// LatestResultsIn.
std::set<std::string> UnfinishedUnitsIn(std::string_view text);

// The time now as UTC ISO 8601, "2026-12-15T10:30:00Z".
std::string UtcTimestamp();
