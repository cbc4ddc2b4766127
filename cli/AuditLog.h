#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The provisioning audit file: JSON Lines, one record per unit attempt, each
// appended whole and synced to disk before the next:
//
//   {"time":"2026-12-15T10:30:00Z","unit":"pump-01","port":"ttyUSB0","result":"ok","version":"..."}
//
// A power cut can leave the last line half-written; reading ignores a line
// without its line feed, and the next append starts on a line of its own.

// Each unit's latest result ("ok", "failed", "mismatch") in the file at `path`,
// which is made (empty) when it does not exist. Lines that are not records are
// skipped. Nothing, with `error` set, when the file cannot be read or written:
// provisioning must not start without knowing which units are done.
std::optional<std::map<std::string, std::string>> LatestResults(const std::string& path, std::string& error);

// Appends `record` (one JSON object, no line end) and a line feed, then syncs
// the file. False, with `error` set, when it could not be written.
bool AppendAuditRecord(const std::string& path, std::string_view record, std::string& error);

// The time now as UTC ISO 8601, "2026-12-15T10:30:00Z".
std::string UtcTimestamp();
