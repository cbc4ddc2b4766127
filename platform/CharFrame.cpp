/*
 * Rejects a frame no UART makes with kRefused and a text naming the bad value; data bits, parity
 * and stop bits are checked in that order, so only the first fault is reported.
 */
#include "platform/CharFrame.h"

#include <string>

#include "platform/Texts.h"

Result ValidCharFrame(const CharFrame& frame) {
    if (frame.dataBits < kFewestDataBits || frame.dataBits > kMostDataBits)
        return Result::Failure(Status::kRefused,
                               Text(TextId::kDataBitsOutOfRange, {std::to_string(frame.dataBits)}));
    // Only upper-case letters pass, so 'n' or 'e' is refused.
    if (frame.parity != 'N' && frame.parity != 'E' && frame.parity != 'O')
        return Result::Failure(Status::kRefused,
                               Text(TextId::kParityUnknown, {std::string_view(&frame.parity, 1)}));
    if (frame.stopBits != 1 && frame.stopBits != 2)
        return Result::Failure(Status::kRefused,
                               Text(TextId::kStopBitsOutOfRange, {std::to_string(frame.stopBits)}));
    return Result::Ok();
}
