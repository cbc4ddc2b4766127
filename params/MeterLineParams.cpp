/*
 * Turns the block's serial texts into a checked meter line. Each number is parsed strictly, and
 * the parity goes through the writer's device digit. The line is stored only when every check
 * passes.
 */
#include "params/MeterLineParams.h"

#include <string>

#include "params/DtuParams.h"
#include "params/ParamCodes.h"
#include "platform/FixedText.h"
#include "platform/StrictNumber.h"

namespace {

// A decimal text of digits only, above 0.
bool PositiveNumber(std::string_view text, uint32_t& value) {
    const std::optional<uint32_t> number = StrictNumber<uint32_t>(text);
    // Zero is refused here, so the checks below need only an upper limit.
    if (!number || *number == 0) return false;
    value = *number;
    return true;
}

// By the device's digit: the write's reading of an unknown name ("EVEN") counts.
char ParityLetter(char deviceDigit) {
    // Digit '0' gives 'N', '1' gives 'O' and any other gives 'E', so an unknown parity name, which
    // ParityToDevice writes as '2', becomes even parity.
    return kParityLetters[deviceDigit == '0' ? 0 : deviceDigit == '1' ? 1 : 2];
}

}  // namespace

Result MeterLineFromParams(const DtuParams& params, MeterLine& line) {
    const std::string_view baud = FieldText(params.uartBaud);
    const std::string_view dataBits = FieldText(params.uartDataBits);
    const std::string_view stopBits = FieldText(params.uartStopBits);
    MeterLine read;
    uint32_t number = 0;
    if (!PositiveNumber(baud, read.baud))
        return Result::Failure(Status::kRefused,
                               "uartBaud \"" + std::string(baud) + "\" is not a line speed");
    if (!PositiveNumber(dataBits, number) || number > kMostDataBits)
        return Result::Failure(Status::kRefused,
                               "uartDataBits \"" + std::string(dataBits) + "\" is not 5 to 8");
    read.frame.dataBits = static_cast<uint8_t>(number);
    if (!PositiveNumber(stopBits, number) || number > 2)
        return Result::Failure(Status::kRefused,
                               "uartStopBits \"" + std::string(stopBits) + "\" is not 1 or 2");
    read.frame.stopBits = static_cast<uint8_t>(number);
    read.frame.parity = ParityLetter(ParityToDevice(FieldText(params.uartParity)));
    // `line` stays untouched on any failure, because the frame is built in a local copy.
    if (Result valid = ValidCharFrame(read.frame); !valid) return valid;
    line = read;
    return Result::Ok();
}
