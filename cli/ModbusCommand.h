#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/ModbusMaster.h"

struct CliArgs;

// `quorvel-cli modbus [--json] [--line B,D,P,S] [--timeout MS] (--from-params | CMD...)`:
// checks collection commands against a meter on the port, as the DTU polls it.
struct ModbusCliOptions {
    bool json = false;
    std::optional<MeterLine> line;  // --line; without it the parameter set's serial group
    uint32_t timeoutMs = ModbusMaster::kDefaultAnswerTimeoutMs;
    bool fromParams = false;
    std::vector<ModbusRequest> commands;  // the CMD arguments, reading functions only
};

// Parses the arguments that follow "modbus" (global options taken out). False
// with a one-line `error` for a wrong command line, a writing function included.
bool ParseModbusOptions(const std::vector<std::string>& args, ModbusCliOptions& options, std::string& error);

// "9600,8,N,1" (parity N, E or O) into `line`; false for any other text.
bool ParseMeterLine(const std::string& text, MeterLine& line);

// One command's result as a line of standard output, without "\n":
// "0103000A0002: 1003 1004 (5 ms)", "...: 异常 02 非法数据地址 (4 ms)",
// "...: 无应答 (1000 ms)", "...: 应答错误 CRC错误 (6 ms)".
std::string ModbusResultLine(const ModbusRequest& request, const ModbusResult& result);

// One command's result as a JSON object (UTF-8, no line end).
std::string ModbusResultJson(const ModbusRequest& request, const ModbusResult& result);

// Runs the command; returns the exit status: 0 every command got a normal
// answer, 3 one or more did not, 1 the port or the parameter set failed,
// 2 the parameter set holds a command with a writing function.
int RunModbusCommand(const CliArgs& args);
