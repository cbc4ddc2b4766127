/*
 * Parses one JSON text into a JsonValue tree. The whole text is first checked to be well-formed
 * UTF-8. A recursive descent then runs, where Value dispatches on the first character to Object,
 * Array, String, Number or a literal word and passes a depth down to bound the recursion. An
 * object keeps its member names in `keys`, in order, beside their values in `items`, and Member
 * looks them up by name. The first failure records its byte offset and reason in the parser;
 * ParseJson hands that text back.
 */
#include "tests/cli/JsonReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The top value has depth 0 and a value deeper than 64 fails. For example, 65 nested empty arrays
// parse, and 66 are refused.
constexpr int kMaxDepth = 64;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where `text` stops being well-formed UTF-8 (overlong forms, surrogates and
// codes above U+10FFFF included), or npos when it is valid throughout.
size_t Utf8ErrorAt(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length, the smallest code it may carry, the lead's bits.
        struct Form {
            unsigned char mask, bits;
            size_t length;
            uint32_t min;
        };
        // For example, lead 0xE4 matches only {0xF0, 0xE0}, so it starts a 3-byte sequence that
        // must carry at least U+0800. Continuation bytes 0x80 to 0xBF and leads 0xF8 to 0xFF match
        // no form.
        constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
        const Form* form = nullptr;
        for (const Form& candidate : kForms)
            if ((lead & candidate.mask) == candidate.bits) form = &candidate;
        if (form == nullptr) return i;
        const size_t length = form->length;
        const uint32_t min = form->min;
        // The lead's bits below its mask start the code: 0xC3 gives 3, and with A9 next the code
        // is (3 << 6) | 0x29 = 0xE9.
        uint32_t code = lead & static_cast<unsigned char>(~form->mask);
        // A sequence cut off by the text's end is reported at its lead byte.
        if (i + length > text.size()) return i;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms, e.g. C0 80 decodes to 0, below 0x80.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

// Encodes one code point. For example, U+1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : text(text) {}

    bool Document(JsonValue& value) {
        // The check runs over the whole text before parsing, so a bad sequence is reported at its
        // own byte even when it lies inside a string.
        if (const size_t bad = Utf8ErrorAt(text); bad != std::string_view::npos) {
            pos = bad;
            return Fail("not UTF-8");
        }
        SkipBlanks();
        if (!Value(value, 0)) return false;
        SkipBlanks();
        // Fail returns false, so it can end an expression; only blanks may follow the value.
        return pos == text.size() || Fail("text after the value");
    }
    const std::string& Error() const { return error; }

private:
    bool Fail(const std::string& why) {
        // Only the first reason is kept, so an outer rule failing after an inner one does not hide
        // the inner cause.
        if (error.empty()) error = "at byte " + std::to_string(pos) + ": " + why;
        return false;
    }
    bool AtEnd() const { return pos >= text.size(); }
    // At the end Peek yields '\0', which Value hands to Number, and Number then fails with
    // "expected a value".
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
    }
    bool Word(std::string_view word) {
        // substr stops at the text's end, so a word cut short compares unequal.
        if (text.substr(pos, word.size()) != word) return Fail("unknown word");
        pos += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return Fail("nested too deep");
        switch (Peek()) {
            case '{':
                return Object(value, depth);
            case '[':
                return Array(value, depth);
            case '"':
                value.kind = JsonValue::Kind::String;
                return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::Boolean;
                value.boolean = true;
                return Word("true");
            case 'f':
                value.kind = JsonValue::Kind::Boolean;
                return Word("false");
            case 'n':
                // null sets no kind, so the value keeps its default-constructed fields.
                return Word("null");
            default:
                value.kind = JsonValue::Kind::Number;
                return Number(value.number);
        }
    }

    bool Object(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Object;
        // Skips the '{' that Value has already seen.
        ++pos;
        SkipBlanks();
        if (Take('}')) return true;
        for (;;) {
            std::string key;
            if (Peek() != '"' || !String(key)) return Fail("expected a member name");
            if (std::find(value.keys.begin(), value.keys.end(), key) != value.keys.end())
                return Fail("duplicate key " + key);
            SkipBlanks();
            if (!Take(':')) return Fail("expected ':'");
            SkipBlanks();
            // The name is pushed together with an empty item, so keys[i] always names items[i],
            // even for a value that then fails.
            value.keys.push_back(key);
            value.items.emplace_back();
            if (!Value(value.items.back(), depth + 1)) return false;
            SkipBlanks();
            if (Take('}')) return true;
            if (!Take(',')) return Fail("expected ',' or '}'");
            SkipBlanks();
        }
    }

    bool Array(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++pos;
        SkipBlanks();
        if (Take(']')) return true;
        for (;;) {
            value.items.emplace_back();
            if (!Value(value.items.back(), depth + 1)) return false;
            SkipBlanks();
            if (Take(']')) return true;
            if (!Take(',')) return Fail("expected ',' or ']'");
            SkipBlanks();
        }
    }

    bool Hex4(uint32_t& code) {
        if (pos + 4 > text.size()) return Fail("short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[pos++];
            // Either case is accepted: "00e9" and "00E9" both give 0xE9.
            const int digit = IsDigit(c)               ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) return Fail("bad \\u escape");
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool Escape(std::string& out) {
        const char c = AtEnd() ? '\0' : text[pos++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return Fail("bad escape");
        }
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        // A low surrogate may only follow a high one.
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return Fail("high surrogate without its low half");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    bool String(std::string& out) {
        ++pos;  // the opening quote
        for (;;) {
            if (AtEnd()) return Fail("unterminated string");
            const char c = text[pos++];
            if (c == '"') return true;
            // Raw bytes below 0x20 are refused; bytes from 0x80 up are copied as they stand, since
            // the text was already checked to be UTF-8.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else {
                out += c;
            }
        }
    }

    bool Number(double& number) {
        const size_t start = pos;
        Take('-');
        // A leading 0 takes no further digits, so "01" leaves "1" behind and fails at the caller.
        // Neither a leading '+' nor a bare '-' forms a number.
        if (!Take('0')) {
            if (!IsDigit(Peek())) return Fail("expected a value");
            while (IsDigit(Peek())) ++pos;
        }
        if (Take('.')) {
            if (!IsDigit(Peek())) return Fail("digits expected after '.'");
            while (IsDigit(Peek())) ++pos;
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!IsDigit(Peek())) return Fail("digits expected in the exponent");
            while (IsDigit(Peek())) ++pos;
        }
        // The slice is copied because a string_view need not end in a NUL, which strtod needs; by
        // this point the slice fits the JSON number grammar.
        number = std::strtod(std::string(text.substr(start, pos - start)).c_str(), nullptr);
        return true;
    }

    std::string_view text;
    size_t pos = 0;
    std::string error;
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view key) const {
    // A linear search returning the first match; it gives nullptr for an absent name and for any
    // value that is not an object, whose `keys` stay empty.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

bool ParseJson(std::string_view text, JsonValue& value, std::string& error) {
    // Resets `value` so that a reused value starts empty; `error` is written only on failure.
    value = JsonValue{};
    Parser parser(text);
    if (parser.Document(value)) return true;
    error = parser.Error();
    return false;
}
