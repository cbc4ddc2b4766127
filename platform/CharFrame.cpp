#include "platform/CharFrame.h"

#include <string>

Result ValidCharFrame(const CharFrame& frame) {
    if (frame.dataBits < kFewestDataBits || frame.dataBits > kMostDataBits)
        return Result::Failure(Status::kRefused,
                               "data bits must be 5 to 8, not " + std::to_string(frame.dataBits));
    if (frame.parity != 'N' && frame.parity != 'E' && frame.parity != 'O')
        return Result::Failure(Status::kRefused,
                               std::string("parity must be N, E or O, not ") + frame.parity);
    if (frame.stopBits != 1 && frame.stopBits != 2)
        return Result::Failure(Status::kRefused,
                               "stop bits must be 1 or 2, not " + std::to_string(frame.stopBits));
    return Result::Ok();
}
