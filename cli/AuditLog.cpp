#include "cli/AuditLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/FileIo.h"

namespace {

constexpr mode_t kAuditFileMode = 0600;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the UTF-8 form of the code point `cp` to `out`.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The JSON string value of member `key` of the one-line object `line`, or
// nothing. Enough for the records this program writes: a member key followed
// by a string, escapes decoded (this program writes \u only for control
// characters, so no surrogate pairs).
std::optional<std::string> StringMember(std::string_view line, std::string_view key) {
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) about `"x" + std::string(...)`.
    std::string needle(1, '"');
    needle += key;
    needle += "\":";
    size_t pos = line.find(needle);
    if (pos == std::string_view::npos) return std::nullopt;
    pos += needle.size();
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string value;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') return value;
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++pos >= line.size()) return std::nullopt;
        switch (line[pos]) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'u': {
                uint32_t cp = 0;
                for (int digit = 0; digit < 4; ++digit) {
                    const int half = ++pos < line.size() ? HexValue(line[pos]) : -1;
                    if (half < 0) return std::nullopt;
                    cp = cp << 4 | static_cast<uint32_t>(half);
                }
                AppendUtf8(value, cp);
                break;
            }
            default:
                value += line[pos];  // \" \\ \/
        }
    }
    return std::nullopt;
}

// True when the file's last byte is not a line feed: a record cut off. (Read
// through the append descriptor, so it is opened for reading too.)
bool EndsInsideALine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

}  // namespace

std::optional<std::map<std::string, std::string>> LatestResults(const std::string& path, std::string& error) {
    // Opened for appending as well: a file that could be read but not written would lose the records of
    // units already written to their devices.
    // Non-blocking, so that a FIFO in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, kAuditFileMode);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    bool read = ::fstat(fd, &info) == 0;
    if (read && !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        read = false;
    } else if (!(read && ReadAll(fd, text))) {
        error = path + ": " + std::strerror(errno);
        read = false;
    }
    ::close(fd);
    if (!read) return std::nullopt;

    std::map<std::string, std::string> results;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const std::optional<std::string> unit = StringMember(line, "unit");
        const std::optional<std::string> result = StringMember(line, "result");
        if (unit && result && line.ends_with('}')) results[*unit] = *result;
    }
    return results;
}

bool AppendAuditRecord(const std::string& path, std::string_view record, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kAuditFileMode);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line = EndsInsideALine(fd) ? "\n" : "";
    line += record;
    line += '\n';
    const bool written = WriteAll(fd, line) && ::fsync(fd) == 0;
    if (!written) error = path + ": " + std::strerror(errno);
    ::close(fd);
    return written;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
