#pragma once

#include <string>

#include "cli/CliOutcome.h"
#include "device/ModbusMaster.h"

struct CliArgs;

// "9600,8,N,1" (parity N, E or O) into `line`; false for any other text.
bool ParseMeterLine(const std::string& text, MeterLine& line);

// One command's result as a line of standard output, without "\n":
// "0103000A0002: 1003 1004 (5 ms)", "...: 异常 02 非法数据地址 (4 ms)",
// "...: 无应答 (1000 ms)", "...: 应答错误 CRC错误 (6 ms)".
std::string ModbusResultLine(const ModbusRequest& request, const ModbusResult& result);

// One command's result as a JSON object (UTF-8, no line end).
std::string ModbusResultJson(const ModbusRequest& request, const ModbusResult& result);

// `quorvel-cli modbus`: checks collection commands against a meter on the
// port, as the DTU polls it. Done when every command got a normal answer,
// differs when one or more did not, failed when the port or the parameter set
// failed, a wrong command line when the set holds a writing function.
Outcome RunModbusCommand(const CliArgs& args);
