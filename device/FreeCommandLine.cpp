/*
 * Turns a typed line into device bytes ready to send, and checks beforehand that each character
 * survives that conversion.
 */
#include "device/FreeCommandLine.h"

#include "platform/CodePage.h"
#include "platform/Texts.h"

std::string FreeCommandLine(std::string_view utf8) {
    char bytes[kMaxFreeLineBytes + 1];
    const size_t length = StoreUtf8InField(utf8, bytes, sizeof bytes);
    // With nothing left there is nothing to send, so no bare "\r\n" is returned.
    if (length == 0) return {};
    return std::string(bytes, length) + "\r\n";
}

Result CheckFreeCommandLine(std::string_view utf8) {
    if (DeviceCanHold(utf8)) return Result::Ok();
    return Result::Failure(Status::kRefused,
                           Text(TextId::kCommandLineNotEncodable, {ValidUtf8(utf8), DeviceCodePage()}));
}
