#include "platform/CodePage.h"

#include <limits>
#include <mutex>

#include "platform/FixedText.h"
#include "platform/TextConverter.h"

namespace {

constexpr const char* kDefaultCodePage = "GBK";
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr char kUnmappableChar = '?';

// The device protocol is ASCII ("AT$UART=9600,8,0,1,0#\r\n"); a code page that
// changes these bytes would break every command, so such a name is refused.
constexpr std::string_view kAsciiProbe = " !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~\r\n";

std::mutex codePageMutex;
std::string codePage = kDefaultCodePage;

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The second bytes that keep a sequence from an overlong form, a surrogate or
// a code point above U+10FFFF (RFC 3629), by its lead byte.
constexpr unsigned char kLowestContinuation = 0x80;
constexpr unsigned char kHighestContinuation = 0xBF;

struct SecondByteRange {
    unsigned char low = kLowestContinuation;
    unsigned char high = kHighestContinuation;
};

SecondByteRange SecondByteAfter(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, kHighestContinuation};  // below: an overlong form
        case 0xED:
            return {kLowestContinuation, 0x9F};  // above: a surrogate, U+D800..U+DFFF
        case 0xF0:
            return {0x90, kHighestContinuation};  // below: an overlong form
        case 0xF4:
            return {kLowestContinuation, 0x8F};  // above: beyond U+10FFFF
        default:
            return {};
    }
}

// The length of the strict UTF-8 sequence starting at `text[pos]`, or 0 when
// none starts there: no overlong form, no surrogate, nothing above U+10FFFF.
// glibc's iconv takes the old five- and six-byte forms and code points up to
// 0x7FFFFFFF, which no JSON reader or other program takes back, so the check
// is our own.
size_t Utf8SequenceLength(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (pos + length > text.size()) return 0;
    const SecondByteRange second = SecondByteAfter(lead);
    const auto secondByte = static_cast<unsigned char>(text[pos + 1]);
    if (secondByte < second.low || secondByte > second.high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[pos + i]))) return 0;
    }
    return length;
}

// The bytes of a sequence that is not strict UTF-8 at `text[pos]` taken as
// one character: its lead byte with the continuation bytes it announces when
// they are all there (a surrogate, a code point above U+10FFFF), else the
// lead byte alone.
size_t MalformedLength(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (pos + announced > text.size()) return 1;
    for (size_t i = 1; i < announced; ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[pos + i]))) return 1;
    }
    return announced;
}

// Encodes UTF-8 character by character, so that the output can stop at a
// character boundary: a cut of the converted bytes could leave a GBK lead byte
// alone at the end, which the device would pair with the terminator.
// A character the code page cannot hold (or broken UTF-8) becomes '?'.
std::string EncodeUtf8(const std::string& to, std::string_view utf8, size_t maxBytes) {
    TextConverter converter(to, "UTF-8");
    std::string out;
    if (!converter.Valid()) return out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t length = Utf8SequenceLength(utf8, pos);
        std::string piece;
        if (length == 0) {
            length = MalformedLength(utf8, pos);
            piece = kUnmappableChar;
        } else {
            std::string_view character = utf8.substr(pos, length);
            if (converter.Convert(character, piece) != 0) {
                converter.Reset();
                piece = kUnmappableChar;
            }
        }
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        pos += length;
    }
    return out;
}

// `bytes` in the encoding `from` as UTF-8, U+FFFD for each byte that starts
// no valid sequence.
std::string DecodeReplacing(const std::string& from, std::string_view bytes) {
    TextConverter converter("UTF-8", from);
    std::string out;
    if (!converter.Valid()) return out;
    while (!bytes.empty()) {
        if (converter.Convert(bytes, out) == 0) break;
        out += kReplacementChar;
        bytes.remove_prefix(1);
        converter.Reset();
    }
    return out;
}

}  // namespace

bool IsAsciiCompatibleCodePage(const std::string& name) {
    if (name.empty()) return false;
    std::string encoded;
    std::string decoded;
    if (!ConvertText("UTF-8", name, kAsciiProbe, encoded) || encoded != kAsciiProbe) return false;
    return ConvertText(name, "UTF-8", kAsciiProbe, decoded) && decoded == kAsciiProbe;
}

std::string CodePageToUtf8(const std::string& codePage, std::string_view bytes) {
    // With the code page "UTF-8" iconv passes what its own check takes.
    return ValidUtf8(DecodeReplacing(codePage, bytes));
}

std::string Utf8ToCodePage(const std::string& codePage, std::string_view utf8) {
    return EncodeUtf8(codePage, utf8, std::numeric_limits<size_t>::max());
}

bool SetDeviceCodePage(const std::string& name) {
    if (!IsAsciiCompatibleCodePage(name)) return false;
    std::lock_guard lock(codePageMutex);
    codePage = name;
    return true;
}

std::string DeviceCodePage() {
    std::lock_guard lock(codePageMutex);
    return codePage;
}

std::string DeviceToUtf8(std::string_view bytes) {
    return CodePageToUtf8(DeviceCodePage(), bytes);
}

bool DecodeDeviceText(std::string_view bytes, std::string& utf8) {
    return ConvertText(DeviceCodePage(), "UTF-8", bytes, utf8) && IsUtf8(utf8);
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            out += kReplacementChar;
            ++pos;
        } else {
            out += text.substr(pos, length);
            pos += length;
        }
    }
    return out;
}

std::string Utf8ToDevice(std::string_view utf8) {
    return Utf8ToCodePage(DeviceCodePage(), utf8);
}

size_t StoreUtf8InField(std::string_view utf8, char* field, size_t capacity) {
    if (capacity == 0) return 0;
    return CopyText(field, capacity, EncodeUtf8(DeviceCodePage(), utf8, capacity - 1));
}

bool ConvertText(std::string_view from, std::string_view to, std::string_view in, std::string& out) {
    out.clear();
    TextConverter converter{std::string(to), std::string(from)};
    if (!converter.Valid()) return false;
    if (converter.Convert(in, out) != 0) return false;
    converter.Finish(out);
    return true;
}

bool IsUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

bool DeviceCanHold(std::string_view utf8) {
    std::string bytes;
    return IsUtf8(utf8) && ConvertText("UTF-8", DeviceCodePage(), utf8, bytes);
}

std::string CutUtf8(std::string_view utf8, size_t maxChars) {
    size_t chars = 0;
    for (size_t pos = 0; pos < utf8.size(); ++pos) {
        if (IsContinuationByte(static_cast<unsigned char>(utf8[pos]))) continue;
        if (chars == maxChars) return std::string(utf8.substr(0, pos));
        ++chars;
    }
    return std::string(utf8);
}
