/*
 * Converts read requests to and from the 12-digit command text, builds their RTU frames with the
 * Modbus CRC, and gives exception codes and bytes their display text. ParseModbusCommand passes
 * its result through CheckReadRequest, so a parsed request always has one of the four reading
 * functions. RequestFrame appends ModbusCrc of the six header bytes.
 */
#include "device/ModbusRequest.h"

#include <cstdio>

#include "platform/HexDigit.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kCommandDigits = 12;
constexpr uint16_t kCrcStart = 0xFFFF;
constexpr uint16_t kCrcPolynomial = 0xA001;  // 0x8005 bit-reversed: Modbus sends the low bit first

struct ExceptionName {
    uint8_t code;
    TextId name;
};
// The exception codes of the Modbus application protocol.
constexpr ExceptionName kExceptionNames[] = {
    {0x01, TextId::kModbusIllegalFunction},     {0x02, TextId::kModbusIllegalDataAddress},
    {0x03, TextId::kModbusIllegalDataValue},    {0x04, TextId::kModbusSlaveFailure},
    {0x05, TextId::kModbusAcknowledge},         {0x06, TextId::kModbusSlaveBusy},
    {0x08, TextId::kModbusMemoryParityError},   {0x0A, TextId::kModbusGatewayPathUnavailable},
    {0x0B, TextId::kModbusGatewayTargetFailed},
};

}  // namespace

// One range test covers 01 to 04 because the four reading codes are consecutive.
bool IsReadingFunction(uint8_t function) {
    return function >= kReadCoils && function <= kReadInputRegisters;
}

bool ReadsBits(uint8_t function) {
    return function == kReadCoils || function == kReadDiscreteInputs;
}

Result CheckReadRequest(const ModbusRequest& request) {
    if (IsReadingFunction(request.function)) return Result::Ok();
    return Result::Failure(Status::kRefused, Text(TextId::kModbusNotReading, {HexNumber(request.function)}));
}

Result ParseModbusCommand(std::string_view hex, ModbusRequest& request) {
    uint8_t bytes[kCommandDigits / 2];
    bool digits = hex.size() == kCommandDigits;
    // The loop stops at the first pair holding a non-hex digit. A wrong length skips the loop
    // entirely, so `hex` is never indexed past its end.
    for (size_t i = 0; digits && i < sizeof bytes; ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        digits = high >= 0 && low >= 0;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    if (!digits)
        return Result::Failure(Status::kRefused, "\"" + std::string(hex) +
                                                     "\" is not a command of 12 hexadecimal digits "
                                                     "(slave, function, start, count: 0103000A0002)");
    // The fields are big-endian: "0103000A0002" gives bytes 01 03 00 0A 00 02, which is slave 1,
    // function 3, start 0x000A = 10 and count 2.
    ModbusRequest parsed{bytes[0], bytes[1], static_cast<uint16_t>(bytes[2] << 8 | bytes[3]),
                         static_cast<uint16_t>(bytes[4] << 8 | bytes[5])};
    // `request` is written only after both checks pass, so a refused command leaves the caller's
    // request as it was.
    if (Result reading = CheckReadRequest(parsed); !reading) return reading;
    request = parsed;
    return Result::Ok();
}

std::string ModbusCommandText(const ModbusRequest& request) {
    char text[kCommandDigits + 1];
    std::snprintf(text, sizeof text, "%02X%02X%04X%04X", unsigned{request.slave}, unsigned{request.function},
                  unsigned{request.start}, unsigned{request.count});
    return text;
}

uint16_t ModbusCrc(const uint8_t* bytes, size_t length) {
    uint16_t crc = kCrcStart;
    for (size_t i = 0; i < length; ++i) {
        // This is a reflected CRC. Each byte is XORed into the low end and shifted out one bit at
        // a time, folding in 0xA001 whenever the bit leaving is 1.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
    }
    return crc;
}

std::vector<uint8_t> RequestFrame(const ModbusRequest& request) {
    std::vector<uint8_t> frame = {request.slave,
                                  request.function,
                                  static_cast<uint8_t>(request.start >> 8),
                                  static_cast<uint8_t>(request.start & 0xFF),
                                  static_cast<uint8_t>(request.count >> 8),
                                  static_cast<uint8_t>(request.count & 0xFF)};
    const uint16_t crc = ModbusCrc(frame.data(), frame.size());
    // The CRC goes out low byte first, unlike the big-endian start and count.
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

std::string ModbusExceptionName(uint8_t code) {
    // A linear search over the nine defined codes; 07, 09 and anything above 0B fall through to
    // the unknown name.
    for (const ExceptionName& entry : kExceptionNames)
        if (entry.code == code) return Text(entry.name);
    return Text(TextId::kModbusUnknownException);
}

std::string HexNumber(unsigned value) {
    // The buffer holds eight digits and the terminator. %02X only pads to two digits, so 10 gives
    // "0A" and 0x1FE gives "1FE".
    char text[sizeof "FFFFFFFF"];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, text.empty() ? "%02X" : " %02X", unsigned{byte});
        text += pair;
    }
    return text;
}
