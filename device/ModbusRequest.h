#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

// One Modbus RTU read request, as a collection command describes it:
//
//   slave  function  start (hi lo)  count (hi lo)  CRC (lo hi)
//   01     03        00 0A          00 02          E4 09
struct ModbusRequest {
    uint8_t slave = 0;
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t count = 0;
};

// The functions a check may send: the four reading ones. A check must never
// write to a meter, so every other function is refused before anything is sent.
constexpr uint8_t kReadCoils = 0x01;
constexpr uint8_t kReadDiscreteInputs = 0x02;
constexpr uint8_t kReadHoldingRegisters = 0x03;
constexpr uint8_t kReadInputRegisters = 0x04;
bool IsReadingFunction(uint8_t function);
// True for functions 01 and 02, whose answer carries bits.
bool ReadsBits(uint8_t function);

// kRefused, saying why, when `request` has a function other than 01 to 04.
Result CheckReadRequest(const ModbusRequest& request);

// A command as the collection page shows it to the DTU, 12 hexadecimal digits
// ("0103000A0002": slave 1, function 03, register 10, count 2), into `request`.
// kRefused for any other text and for a function other than 01 to 04.
Result ParseModbusCommand(std::string_view hex, ModbusRequest& request);

// The command's 12 hexadecimal digits, upper case.
std::string ModbusCommandText(const ModbusRequest& request);

// The Modbus CRC-16 (polynomial 0xA001 reflected, start 0xFFFF) of `bytes`.
uint16_t ModbusCrc(const uint8_t* bytes, size_t length);

// The request frame: six bytes and the CRC, low byte first.
std::vector<uint8_t> RequestFrame(const ModbusRequest& request);

// The name of a Modbus exception code, for people ("非法数据地址" for 02);
// "未知异常" for a code the protocol does not define.
std::string ModbusExceptionName(uint8_t code);

// "0A", "1FE": at least two hexadecimal digits, upper case.
std::string HexNumber(unsigned value);

// Bytes as upper-case hexadecimal pairs separated by spaces ("01 03 00 0A").
std::string HexBytes(const std::vector<uint8_t>& bytes);
