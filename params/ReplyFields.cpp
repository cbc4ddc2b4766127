#include "params/ReplyFields.h"

#include <cstring>

#include "platform/HexDigit.h"

namespace {

// Either line end: a device that ends its answers with "\n" alone must not
// leave the "\n" in the last field, where a write would send it inside a command.
bool EndsField(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

}  // namespace

std::string_view ReplyText(const char* reply, size_t areaSize) {
    return std::string_view(reply, strnlen(reply, areaSize));
}

void SplitReplyFields(std::string_view reply, const std::vector<FieldRef>& destinations) {
    const size_t colon = reply.find(':');
    if (colon == std::string_view::npos) return;
    size_t pos = colon + 1;
    for (const FieldRef& destination : destinations) {
        size_t stored = 0;
        while (pos < reply.size() && !EndsField(reply[pos])) {
            if (stored < destination.room) destination.area[stored++] = reply[pos];
            ++pos;
        }
        if (pos >= reply.size() || reply[pos] != ',') return;
        ++pos;
    }
}

bool IsAnswerTo(std::string_view command, std::string_view reply) {
    constexpr std::string_view kCommandStart = "AT$";
    if (!command.starts_with(kCommandStart)) return false;
    const std::string_view name =
        command.substr(kCommandStart.size(), command.find_first_of("?=") - kCommandStart.size());
    if (name.empty() || !reply.starts_with('+')) return false;
    // A line without ':' is its name alone: the answer of a query whose one field is empty.
    const std::string_view named = reply.substr(1, reply.find_first_of(":\r\n") - 1);
    return named == name;
}

size_t ReplyFieldLength(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && !EndsField(text[length])) ++length;
    return length;
}

size_t HexToBytes(const char* text, uint8_t length, unsigned char* output) {
    if (length == 0 || length % 2 != 0) return 0;
    for (size_t pair = 0; pair < length / 2u; ++pair) {
        const int high = HexDigitValue(text[2 * pair]);
        const int low = HexDigitValue(text[2 * pair + 1]);
        if (high < 0 || low < 0) return 0;
        output[pair] = static_cast<unsigned char>(high << 4 | low);
    }
    return length / 2u;
}
