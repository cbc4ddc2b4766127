#include "platform/IniFile.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileError.h"
#include "platform/OpenFlags.h"
#include "platform/Texts.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// The first line that names the file's encoding: ";encoding=GBK".
constexpr std::string_view kEncodingLineStart = ";encoding=";
constexpr std::string_view kUtf8Name = "UTF-8";
constexpr std::string_view kDefaultLineEnding = "\r\n";
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;  // far beyond any real settings file

bool IsBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Folds ASCII letters only. The names are UTF-8 here, where every byte of a
// multibyte character is >= 0x80; in the file's own GBK bytes the second byte of
// a character may be an ASCII letter, which must not be folded.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Most GBK text is no valid UTF-8, so this tells a Linux editor's file. Some
// is ("说" is CB B5, "˵" in UTF-8), and then mostly decodes to characters the
// code page lacks: text the device cannot store was not meant.
bool LooksLikeUtf8(std::string_view bytes) {
    return !IsAscii(bytes) && IsUtf8(bytes) && DeviceCanHold(bytes);
}

// The encoding the file's first line names, or nothing.
std::optional<std::string> NamedEncoding(std::string_view bytes) {
    const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (firstLine.size() <= kEncodingLineStart.size() ||
        !EqualsIgnoringAsciiCase(firstLine.substr(0, kEncodingLineStart.size()), kEncodingLineStart) ||
        !IsAscii(firstLine))
        return std::nullopt;
    return std::string(Trim(firstLine.substr(kEncodingLineStart.size())));
}

struct ParsedLine {
    enum class Kind { kOther, kSection, kKey };
    Kind kind = Kind::kOther;
    std::string_view name;
    std::string_view value;  // quotes still on
};

// Classifies one line of UTF-8 text; the views point into `text`.
ParsedLine ParseLine(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';') return {};
    if (trimmed.front() == '[') {
        const std::string_view inside = trimmed.substr(1);
        return {ParsedLine::Kind::kSection, Trim(inside.substr(0, inside.find(']'))), {}};
    }
    const size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view name = Trim(trimmed.substr(0, equals));
    if (name.empty()) return {};
    return {ParsedLine::Kind::kKey, name, Trim(trimmed.substr(equals + 1))};
}

// Built by appending into one string: g++ 12 at -O3 takes `"x" + std::string(...)`
// for an overlapping copy and warns (-Wrestrict) where there is none.
std::string Enclosed(char open, std::string_view text, char close) {
    std::string result;
    result.reserve(text.size() + 2);
    result += open;
    result += text;
    result += close;
    return result;
}

// A value that reading would change (blank edges, matching quotes) goes inside
// double quotes, which reading removes again.
std::string QuoteIfNeeded(std::string_view value) {
    const bool needsQuotes =
        !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    if (!needsQuotes) return std::string(value);
    return Enclosed('"', value, '"');
}

bool IsWritableName(std::string_view name, std::string_view forbidden) {
    return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) &&
           name.find_first_of(forbidden) == std::string_view::npos;
}

}  // namespace

IniFile IniFile::FromBytes(std::string_view bytes) {
    IniFile file;
    std::string decoded;
    if (bytes.starts_with(kUtf8Bom)) {
        file.container_ = Container::kUtf8Bom;
        bytes.remove_prefix(kUtf8Bom.size());
    } else if (bytes.starts_with(kUtf16LeBom)) {
        file.container_ = Container::kUtf16LeBom;
        if (!ConvertText("UTF-16LE", "UTF-8", bytes.substr(kUtf16LeBom.size()), decoded)) {
            file.undecodable_ = Text(TextId::kUtf16LeUndecodable);
            return file;
        }
        bytes = decoded;
    } else if (bytes.starts_with(kUtf16BeBom)) {
        file.undecodable_ = Text(TextId::kUtf16BeUnsupported);
        return file;
    } else {
        file.DecideEncoding(bytes);
        if (!file.undecodable_.empty()) return file;
    }
    // Line ends never occur inside a character of the supported code pages
    // (their trailing bytes are >= 0x30), so the raw bytes split safely.
    while (!bytes.empty()) {
        const size_t end = bytes.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            file.lines_.push_back({std::string(bytes), ""});
            break;
        }
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        const size_t endLength = crlf ? 2 : 1;
        file.lines_.push_back({std::string(bytes.substr(0, end)), std::string(bytes.substr(end, endLength))});
        bytes.remove_prefix(end + endLength);
    }
    return file;
}

void IniFile::DecideEncoding(std::string_view bytes) {
    if (const std::optional<std::string> named = NamedEncoding(bytes)) {
        named_ = true;
        if (EqualsIgnoringAsciiCase(*named, kUtf8Name)) {
            container_ = Container::kUtf8;
        } else if (IsAsciiCompatibleCodePage(*named)) {
            codePage_ = *named;
        } else {
            undecodable_ = Text(TextId::kNamedEncodingUnusable, {*named});
        }
    } else if (LooksLikeUtf8(bytes)) {
        container_ = Container::kUtf8;
    }
}

bool IniFile::ReadsOtherwise(std::string_view bytes) const {
    if (named_ || IsAscii(bytes)) return false;  // ASCII reads alike in every encoding here
    const std::string guessed = LooksLikeUtf8(bytes) ? std::string(kUtf8Name) : DeviceCodePage();
    return !EqualsIgnoringAsciiCase(guessed, EncodingName());
}

std::string IniFile::EncodingName() const {
    return container_ == Container::kPlain ? codePage_ : std::string(kUtf8Name);
}

std::optional<std::string> IniFile::ToBytes() const {
    if (!undecodable_.empty()) return std::nullopt;
    std::string text;
    for (const Line& line : lines_) text += line.text + line.ending;
    switch (container_) {
        case Container::kPlain:
        case Container::kUtf8:
            if (!ReadsOtherwise(text)) return text;
            return std::string(kEncodingLineStart) + EncodingName() + NewLineEnding() + text;
        case Container::kUtf8Bom:
            return std::string(kUtf8Bom) + text;
        case Container::kUtf16LeBom: {
            std::string utf16;
            if (!ConvertText("UTF-8", "UTF-16LE", text, utf16)) return std::nullopt;
            return std::string(kUtf16LeBom) + utf16;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    const std::optional<SectionSpan> span = FindSection(section, key);
    if (!span || !span->key) return std::nullopt;
    const std::string text = ToUtf8(lines_[*span->key].text);
    return std::string(Unquote(ParseLine(text).value));
}

bool IniFile::HasSection(std::string_view section) const {
    return FindSection(section, {}).has_value();
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const bool writable = undecodable_.empty() && IsWritableName(section, "\r\n]") &&
                          IsWritableName(key, "\r\n=") && key.front() != ';' && key.front() != '[' &&
                          value.find_first_of("\r\n") == std::string_view::npos;
    if (!writable) return false;

    const std::string keyLine = FromUtf8(std::string(key) + "=" + QuoteIfNeeded(value));
    const std::optional<SectionSpan> span = FindSection(section, key);
    if (span && span->key) {
        lines_[*span->key].text = keyLine;
        return true;
    }
    const std::string ending = NewLineEnding();
    if (span) {
        Line& lastKey = lines_[span->lastKey];
        if (lastKey.ending.empty()) lastKey.ending = ending;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(span->lastKey) + 1, Line{keyLine, ending});
        return true;
    }
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
    lines_.push_back({FromUtf8(Enclosed('[', section, ']')), ending});
    lines_.push_back({keyLine, ending});
    return true;
}

std::string IniFile::ToUtf8(const std::string& lineText) const {
    // The code pages accepted for the device keep ASCII as it is.
    if (container_ != Container::kPlain || IsAscii(lineText)) return lineText;
    return CodePageToUtf8(codePage_, lineText);
}

std::string IniFile::FromUtf8(std::string_view utf8) const {
    if (container_ != Container::kPlain) return std::string(utf8);
    return Utf8ToCodePage(codePage_, utf8);
}

std::string IniFile::NewLineEnding() const {
    for (const Line& line : lines_) {
        if (!line.ending.empty()) return line.ending;
    }
    return std::string(kDefaultLineEnding);
}

std::optional<IniFile::SectionSpan> IniFile::FindSection(std::string_view section,
                                                         std::string_view key) const {
    std::optional<SectionSpan> found;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string text = ToUtf8(lines_[i].text);
        const ParsedLine parsed = ParseLine(text);
        if (parsed.kind == ParsedLine::Kind::kSection) {
            if (found) break;  // a later section of the same name is ignored
            if (EqualsIgnoringAsciiCase(parsed.name, section)) found = SectionSpan{i, i, std::nullopt};
        } else if (parsed.kind == ParsedLine::Kind::kKey && found) {
            found->lastKey = i;
            if (!found->key && EqualsIgnoringAsciiCase(parsed.name, key)) found->key = i;
        }
    }
    return found;
}

namespace {

// Why the open file `fd` holds no settings to read; all of it goes to `bytes`.
Result ReadSettingsBytes(int fd, std::string& bytes) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return FileReadFailure(errno);
    if (S_ISDIR(info.st_mode)) return Result::Failure(Status::kRefused, Text(TextId::kIsAFolder));
    if (!S_ISREG(info.st_mode)) return Result::Failure(Status::kRefused, Text(TextId::kNotARegularFile));
    if (static_cast<size_t>(info.st_size) > kMaxFileBytes)
        return Result::Failure(Status::kRefused, Text(TextId::kNotASettingsFile));
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileReadFailure(errno);
        if (n == 0) break;  // the file shrank meanwhile: take what is there
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return Result::Ok();
}

}  // namespace

Result LoadIniFile(const std::string& path, IniFile& file) {
    file = IniFile();
    // kOpenFlags: a FIFO put in the file's place must not hang the program.
    const int fd = open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Result::Failure(Status::kNotFound, Text(TextId::kFileMissing));
        return FileReadFailure(errno);
    }
    std::string bytes;
    const Result read = ReadSettingsBytes(fd, bytes);
    close(fd);
    if (!read) return read;
    file = IniFile::FromBytes(bytes);
    if (!file.Undecodable().empty()) return Result::Failure(Status::kRefused, file.Undecodable());
    return Result::Ok();
}

Result SaveIniFile(const std::string& path, const IniFile& file, FileAccess fileAccess, mode_t* droppedFrom) {
    if (droppedFrom) *droppedFrom = 0;
    const std::optional<std::string> bytes = file.ToBytes();
    if (!bytes) return FileWriteFailure(EILSEQ);
    return WriteFileAtomically(path, *bytes, fileAccess, droppedFrom);
}
