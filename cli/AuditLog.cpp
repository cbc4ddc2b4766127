#include "cli/AuditLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "cli/ProvisionUnit.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/OpenFlags.h"
#include "platform/Texts.h"

namespace {

constexpr mode_t kAuditFileMode = 0600;
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// True when the file's last byte is not a line feed: a record cut off.
bool EndsInsideALine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
    char last = '\n';
    // The file is opened for appending: moving its offset moves no write.
    return ::lseek(fd, info.st_size - 1, SEEK_SET) == info.st_size - 1 && ::read(fd, &last, 1) == 1 &&
           last != '\n';
}

// Why the open file `info` must not be trusted with the records, or "". A file
// in a folder others can write to (/tmp) may have been made there first by
// someone else, with a forged "ok" that would skip a unit.
std::string TrustProblem(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return Text(TextId::kCliAuditNotAFile);
    if (!OwnedByUser(info)) return Text(TextId::kCliAuditOthersFile, {std::to_string(info.st_uid)});
    if ((info.st_mode & kWritableByOthers) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return Text(TextId::kCliAuditWritableByOthers, {mode});
    }
    return "";
}

}  // namespace

std::unique_ptr<AuditFile> AuditFile::Open(const std::string& path, std::string& error) {
    // Opened for appending as well: a file that could be read but not written would lose the records of
    // units already written to their devices.
    // kOpenFlags: a FIFO in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | kOpenFlags, kAuditFileMode);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<AuditFile> file(new AuditFile(fd, path));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (const std::string problem = TrustProblem(info); !problem.empty()) {
        error = path + ": " + problem;
        return nullptr;
    }
    // The lock goes with the descriptor: a run killed with SIGKILL leaves none behind.
    if (!TryLockExclusive(fd)) {
        error = path + ": " +
                (errno == EWOULDBLOCK ? Text(TextId::kCliAuditInUse) : std::string(std::strerror(errno)));
        return nullptr;
    }
    std::string text;
    if (!ReadAll(fd, text)) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    file->latest = LatestResultsIn(text);
    file->unfinished = UnfinishedUnitsIn(text);
    return file;
}

AuditFile::~AuditFile() {
    ::close(fd);
}

bool AuditFile::Append(std::string_view record, std::string& error) {
    const std::lock_guard lock(appendMutex);
    std::string line = EndsInsideALine(fd) ? "\n" : "";
    line += record;
    line += '\n';
    if (WriteAll(fd, line) && SyncFile(fd)) return true;
    error = path + ": " + std::strerror(errno);
    return false;
}

namespace {

// Calls `take(unit, result)` for every record of the JSON Lines `text`, in file order.
template <typename Take>
void ForEachRecord(std::string_view text, Take take) {
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string_view line = text.substr(start, end - start);
        const nlohmann::json record = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
        if (!record.is_object()) continue;  // not JSON (discarded), or not an object
        const auto unit = record.find("unit");
        const auto result = record.find("result");
        if (unit != record.end() && unit->is_string() && result != record.end() && result->is_string())
            take(unit->get<std::string>(), result->get<std::string>());
    }
}

}  // namespace

std::map<std::string, std::string> LatestResultsIn(std::string_view text) {
    std::map<std::string, std::string> results;
    ForEachRecord(text, [&](const std::string& unit, const std::string& result) { results[unit] = result; });
    return results;
}

std::set<std::string> UnfinishedUnitsIn(std::string_view text) {
    std::map<std::string, std::string> latest;
    std::set<std::string> unfinished;
    ForEachRecord(text, [&](const std::string& unit, const std::string& result) {
        const bool stoppedOnceStarted = result == kResultStopped && latest[unit] == kResultStarted;
        if (result == kResultStarted || stoppedOnceStarted)
            unfinished.insert(unit);
        else
            unfinished.erase(unit);
        latest[unit] = result;
    });
    return unfinished;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
