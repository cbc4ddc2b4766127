#include "device/FreeCommandLine.h"

#include "platform/CodePage.h"

std::string FreeCommandLine(std::string_view utf8) {
    char bytes[kMaxFreeLineBytes + 1];
    const size_t length = StoreUtf8InField(utf8, bytes, sizeof bytes);
    if (length == 0) return {};
    return std::string(bytes, length) + "\r\n";
}
