#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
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
// Encoding: a file that starts with a UTF-8 or UTF-16LE byte-order mark is read
// and written in that encoding; so is a file whose bytes are valid UTF-8, hold
// non-ASCII text and only characters the device code page has (as Linux
// editors save without a mark). Any other file is in the device code page
// (platform/CodePage.h). Names and values cross this
// interface as UTF-8.
//
// Not thread-safe; each user holds its own object.
class IniFile {
public:
    // An empty file (in the device code page).
    IniFile() = default;

    // Takes a file's bytes. A UTF-16 file that does not decode holds no values
    // and refuses to be written back (see ToBytes), so that it is never damaged.
    static IniFile FromBytes(std::string_view bytes);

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

    // A line's bytes in the line encoding (the device code page for kPlain,
    // UTF-8 otherwise) and its own line end.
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

    std::string ToUtf8(const std::string& lineText) const;
    std::string FromUtf8(std::string_view utf8) const;
    std::string NewLineEnding() const;
    std::optional<SectionSpan> FindSection(std::string_view section, std::string_view key) const;

    Container container_ = Container::kPlain;
    bool decodable_ = true;
    std::vector<Line> lines_;
};

// Reads the file at `path` into `file`. Fails with Status::kNotFound and
// "文件不存在" when there is no such file (`file` is then empty), and with the
// reason in words when it exists but cannot be read. A FIFO is refused without
// waiting for a writer; a file beyond 4 MB is refused as no settings file.
Result LoadIniFile(const std::string& path, IniFile& file);

// Writes `file` to `path` atomically (platform/AtomicFile.h, which also tells
// `fileAccess`, `droppedFrom` and the failures), or fails when the text cannot
// be put back into the file's encoding.
Result SaveIniFile(const std::string& path, const IniFile& file, FileAccess fileAccess = FileAccess::kKeep,
                   mode_t* droppedFrom = nullptr);
