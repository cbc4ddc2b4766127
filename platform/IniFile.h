#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Result.h"

// An INI file read and written the way the Windows profile functions treat one,
// held as its lines so that a write changes only the line of its key:
//  - section and key names compare without regard to ASCII case (compared as
//    UTF-8, so bytes of a multibyte character are never folded);
//  - whitespace around names and values is dropped; a value in matching single
//    or double quotes loses them;
//  - ';' starts a comment only at the start of a line; '#' is ordinary text;
//  - the first of duplicate keys wins; a second section of the same name and
//    text before the first section are ignored.
//  - a line ends at CRLF, LF or a lone CR (each line keeps its own end), so no
//    value ever holds a line break.
// Encoding, decided once when the file is read and kept by every write: a file
// that starts with a UTF-8 or UTF-16LE byte-order mark is in that encoding; a
// first line ";encoding=NAME" names it (an ASCII-compatible code page, or
// UTF-8); else a file whose bytes are valid UTF-8, hold non-ASCII text and
// only characters the device code page has is UTF-8 (as Linux editors save
// without a mark), and any other file is in the device code page
// (platform/CodePage.h). A write whose bytes the guess would take for another
// encoding puts that first line in front, so that the file reads back as it
// was written. A file with a UTF-16BE mark, broken UTF-16LE or a first line
// naming an unusable encoding cannot be decoded. Names and values cross this
// interface as UTF-8.
//
// Not thread-safe; each user holds its own object.
class IniFile {
public:
    // An empty file (in the device code page).
    IniFile() = default;

    // Takes a file's bytes. A file that cannot be decoded holds no values and
    // refuses to be written back (see ToBytes), so that it is never damaged.
    static IniFile FromBytes(std::string_view bytes);

    // Why the file cannot be decoded ("文件是UTF-16BE编码,..."); "" when it can.
    const std::string& Undecodable() const { return undecodable_; }

    // The file's bytes in its own encoding: every line not set through SetValue
    // as it was, byte for byte. Nothing when the text cannot be encoded.
    std::optional<std::string> ToBytes() const;

    // The key's value; nothing when the section or key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    bool HasSection(std::string_view section) const;

    // Sets a key as "key=value": the first line of the key is replaced (keeping
    // its line end); a new key goes after the last key of the section; a new
    // section goes to the end of the file. New lines end as the file's first line
    // does (CRLF in a new file). A value that the reading rules would change
    // (surrounding blanks or matching quotes) is written inside double quotes.
    // False, with nothing changed, for a name or value that cannot be written as
    // one line: a line break anywhere, ']' in a section, '=' in a key, an empty
    // or blank-edged name, or a key that would read as a comment or section.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

private:
    enum class Container { kPlain, kUtf8, kUtf8Bom, kUtf16LeBom };

    // A line's bytes in the line encoding (codePage_ for kPlain, UTF-8
    // otherwise) and its own line end.
    struct Line {
        std::string text;
        std::string ending;
    };

    // Where a section sits among the lines.
    struct SectionSpan {
        size_t header = 0;
        size_t lastKey = 0;  // the header itself when the section has no keys
        std::optional<size_t> key;
    };

    // The encoding the bytes of a file without a byte-order mark are taken for.
    void DecideEncoding(std::string_view bytes);
    // True when a file of these bytes would be read in another encoding than this one's.
    bool ReadsOtherwise(std::string_view bytes) const;
    // The encoding of a file without a byte-order mark, as iconv names it.
    std::string EncodingName() const;
    std::string ToUtf8(const std::string& lineText) const;
    std::string FromUtf8(std::string_view utf8) const;
    std::string NewLineEnding() const;
    std::optional<SectionSpan> FindSection(std::string_view section, std::string_view key) const;

    Container container_ = Container::kPlain;
    std::string codePage_ = DeviceCodePage();
    bool named_ = false;  // the first line names the encoding
    std::string undecodable_;
    std::vector<Line> lines_;
};

// Reads the file at `path` into `file`. Fails with Status::kNotFound and
// "文件不存在" when there is no such file (`file` is then empty), and with the
// reason in words when it exists but cannot be read or decoded. A FIFO is refused without
// waiting for a writer; a file beyond 4 MB is refused as no settings file.
Result LoadIniFile(const std::string& path, IniFile& file);

// Writes `file` to `path` atomically (platform/AtomicFile.h, which also tells
// `fileAccess`, `droppedFrom` and the failures), or fails when the text cannot
// be put back into the file's encoding.
Result SaveIniFile(const std::string& path, const IniFile& file, FileAccess fileAccess = FileAccess::kKeep,
                   mode_t* droppedFrom = nullptr);
