#include <errno.h>
#include <windows.h>

#include "platform/TextConverter.h"
#include "platform/win/CodePageNames.h"

// Each step goes through UTF-16: the input's characters are decoded with
// MultiByteToWideChar and encoded with WideCharToMultiByte. Both convert
// whole buffers and say nothing of where they stopped, so a buffer they
// refuse is converted again character by character, to convert what comes
// before the fault and to stop at it, as iconv does.

namespace {

constexpr size_t kMaxCharBytes = 4;  // UTF-8 and GB18030 at most
constexpr int kMaxCharUnits = 2;     // a surrogate pair
constexpr unsigned kGb18030CodePage = 54936;

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// `bytes` in `codePage` as UTF-16; false when a byte sequence is invalid.
bool Decode(unsigned codePage, std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    if (codePage == kUtf16LeCodePage) {
        if (bytes.size() % 2 != 0) return false;
        for (size_t i = 0; i < bytes.size(); i += 2)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
        for (size_t i = 0; i < wide.size(); ++i) {
            if (IsLowSurrogate(wide[i])) return false;
            if (IsHighSurrogate(wide[i]) && (i + 1 == wide.size() || !IsLowSurrogate(wide[++i])))
                return false;
        }
        return true;
    }
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) return false;
    wide.resize(static_cast<size_t>(units));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units) ==
           units;
}

// UTF-16 `wide` in `codePage`; false when a character has no form there.
bool Encode(unsigned codePage, std::wstring_view wide, std::string& bytes) {
    bytes.clear();
    if (wide.empty()) return true;
    if (codePage == kUtf16LeCodePage) {
        for (const wchar_t unit : wide) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return true;
    }
    const int units = static_cast<int>(wide.size());
    // UTF-8 and GB18030 hold every character and refuse lone surrogates (they
    // take no other flags); other code pages mark a character they lack by
    // the default character, which must not pass for a conversion.
    BOOL usedDefault = FALSE;
    const bool wholeUnicode = codePage == CP_UTF8 || codePage == kGb18030CodePage;
    const DWORD flags = wholeUnicode ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* defaultUsed = wholeUnicode ? nullptr : &usedDefault;
    const int size =
        WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, defaultUsed);
    if (size <= 0 || usedDefault) return false;
    bytes.resize(static_cast<size_t>(size));
    return WideCharToMultiByte(codePage, flags, wide.data(), units, bytes.data(), size, nullptr,
                               defaultUsed) == size &&
           !usedDefault;
}

// The length of the one character at the start of `bytes`, or 0 when none
// starts there.
size_t FirstCharBytes(unsigned codePage, std::string_view bytes) {
    std::wstring wide;
    const size_t step = codePage == kUtf16LeCodePage ? 2 : 1;
    for (size_t length = step; length <= kMaxCharBytes && length <= bytes.size(); length += step) {
        if (Decode(codePage, bytes.substr(0, length), wide) && wide.size() <= kMaxCharUnits) return length;
    }
    return 0;
}

}  // namespace

struct TextConverter::State {
    std::optional<unsigned> to;
    std::optional<unsigned> from;
};

TextConverter::TextConverter(const std::string& to, const std::string& from)
    : state_(std::make_unique<State>(State{CodePageNumber(to), CodePageNumber(from)})) {}

TextConverter::~TextConverter() = default;

bool TextConverter::Valid() const {
    return state_->to && state_->from;
}

int TextConverter::Convert(std::string_view& in, std::string& out) {
    std::wstring wide;
    std::string bytes;
    if (Decode(*state_->from, in, wide) && Encode(*state_->to, wide, bytes)) {
        out += bytes;
        in = {};
        return 0;
    }
    while (!in.empty()) {
        const size_t length = FirstCharBytes(*state_->from, in);
        if (length == 0) return in.size() < kMaxCharBytes ? EINVAL : EILSEQ;
        if (!Decode(*state_->from, in.substr(0, length), wide) || !Encode(*state_->to, wide, bytes))
            return EILSEQ;
        out += bytes;
        in.remove_prefix(length);
    }
    return 0;
}

// The code pages converted here keep no shift state.
void TextConverter::Finish(std::string&) {}
void TextConverter::Reset() {}
