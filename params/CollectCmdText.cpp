// A collection command as the device's answer carries it and as the set command
// sends it. Both put the four numbers into 12 hexadecimal digits:
//
//   +READMDBCMD:1,0103000A0014,0,ABC\r\n      AT$MDBCMD=1,0103000A0014,0,ABC#\r\n
//               | | |   |    | preamble
//               | | |   |    preamble type
//               | | |   register count (16 bits)
//               | | register address (16 bits)
//               | function code (8 bits): decimal in the block, at least two digits
//               device address (8 bits)

#include <cstdio>
#include <string>

#include "device/DtuDevice.h"
#include "params/ParamCodes.h"
#include "params/ParamTransfer.h"
#include "params/ReplyFields.h"
#include "platform/FixedText.h"

namespace {

constexpr size_t kMinNumberFieldLength = 13;  // "+READMDBCMD:1"
constexpr size_t kMaxNumberFieldLength = 14;  // "+READMDBCMD:16"
constexpr size_t kHexFieldLength = 12;
constexpr size_t kTypeFieldLength = 1;
// Modbus function codes end at 127; a code with the top bit set is an exception answer, not a request.
constexpr unsigned kMaxFunctionCode = 127;

// The field that starts at `pos` and the position behind its ',' (npos when the
// field ends at '\r' or the end of the text, so that no field follows).
std::string_view FieldAt(std::string_view text, size_t pos, size_t& next) {
    const std::string_view field = text.substr(pos, ReplyFieldLength(text.substr(pos)));
    const size_t end = pos + field.size();
    next = end < text.size() && text[end] == ',' ? end + 1 : std::string_view::npos;
    return field;
}

}  // namespace

bool DecodeCollectCmdReply(std::string_view reply, CollectCmd& cmd) {
    size_t next = 0;
    const std::string_view numberField = FieldAt(reply, 0, next);
    if (numberField.size() < kMinNumberFieldLength || numberField.size() > kMaxNumberFieldLength)
        return false;
    if (next == std::string_view::npos) return false;
    const std::string_view hexField = FieldAt(reply, next, next);
    if (hexField.size() != kHexFieldLength || next == std::string_view::npos) return false;
    const std::string_view typeField = FieldAt(reply, next, next);
    if (typeField.size() != kTypeFieldLength) return false;
    const std::string_view preamble = next == std::string_view::npos ? "" : FieldAt(reply, next, next);

    // Every one of the 12 characters must be a digit: a garbled answer must not become a command.
    unsigned char bytes[kHexFieldLength / 2];
    if (HexToBytes(hexField.data(), kHexFieldLength, bytes) != sizeof bytes) return false;
    if (bytes[1] > kMaxFunctionCode) return false;

    CopyText(cmd.deviceAddress, std::to_string(bytes[0]));
    // Decimal, the form the editor offers and the writer reads: kept as the
    // device's two hexadecimal digits, function sixteen ("10") would go back
    // as function ten. Two digits at least, as the editor stores "01" and "03".
    char functionDigits[sizeof cmd.functionCode];
    std::snprintf(functionDigits, sizeof functionDigits, "%02u", unsigned{bytes[1]});
    CopyText(cmd.functionCode, functionDigits);
    CopyText(cmd.registerAddress, std::to_string(unsigned{bytes[2]} << 8 | bytes[3]));
    CopyText(cmd.registerCount, std::to_string(unsigned{bytes[4]} << 8 | bytes[5]));
    CopyText(cmd.preambleType, typeField);
    CopyText(cmd.preamble, preamble);
    return true;
}

ModbusRequest CollectCmdRequest(const CollectCmd& cmd) {
    const auto number = [](std::string_view text) { return static_cast<uint32_t>(DecimalValue(text)); };
    return {static_cast<uint8_t>(number(FieldText(cmd.deviceAddress)) & 0xFFu),
            static_cast<uint8_t>(number(FieldText(cmd.functionCode)) & 0xFFu),
            static_cast<uint16_t>(number(FieldText(cmd.registerAddress)) & 0xFFFFu),
            static_cast<uint16_t>(number(FieldText(cmd.registerCount)) & 0xFFFFu)};
}
