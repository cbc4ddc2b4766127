#pragma once

#include <string_view>

#include "device/ModbusRequest.h"
#include "params/DtuParams.h"

class CDtuDevice;

// Reading all parameters from the device and writing them to it.
//
// CDtuDevice::ReadParams and CDtuDevice::WriteParams keep the results the
// window's workers expect (0 when the run ended by its own rules, including
// after its own error line; -1 when a transaction failed). A caller that must
// tell a complete run from an early one (the command line's exit status) calls
// the functions below, which do the same work and say how it ended.
//
// Both run on the caller's thread, use the device's block (Params()) without a
// lock and log through the device.

enum class RunOutcome {
    Completed,          // ran to its end
    TransactionFailed,  // a command's transaction reported failure; the run stopped there
    DeviceGone,         // the serial adapter was unplugged
    NoUartAnswer,       // "错误[001]": five "AT$UART?" without "+UART"; the block is unchanged
    UartNotAccepted,    // "错误[002]": five "AT$UART=" without "OK"; nothing else was sent
    BadCollectAnswer,   // "错误[003]": a malformed collection command answer; the read stopped there
    NoAnswer,  // a query answered without its own '+' line (late, another's, none); the read stopped there
    SettingNotTaken,  // a later setting answered without "OK" (each said in the log); the write went on
};

// The result of ReadParams / WriteParams for an outcome: -1 when a transaction
// failed (the device gone included), 0 otherwise.
inline int ResultCode(RunOutcome outcome) {
    return outcome == RunOutcome::TransactionFailed || outcome == RunOutcome::DeviceGone ? -1 : 0;
}

// Reads every group into a block of its own and hands it over only when the
// read completed: any other outcome leaves the device's block (and the pages)
// as they were and logs "错误[001]:参数读取失败...".
RunOutcome ReadDeviceParams(CDtuDevice& device);
// The same read into `block` instead of the device's own block. When `block`
// is another block, no page takes part (no collection page refresh, no
// custom command lines): the pages show the device's block.
RunOutcome ReadDeviceParamsInto(CDtuDevice& device, DtuParams& block);
RunOutcome WriteDeviceParams(CDtuDevice& device);
// The same with the restart at its end decided by the caller instead of
// "RESETDEV": several writes at once follow one reading of the settings.
RunOutcome WriteDeviceParams(CDtuDevice& device, bool restart);

// Fills `cmd` from an answer to "AT$READMDBCMD=%d#", such as
// "+READMDBCMD:1,0103000A0014,0,ABC\r\n": the first field (from the '+') has 13
// or 14 characters, the second exactly 12 hexadecimal digits, the third exactly
// one character; the fourth, the preamble, may be missing (empty preamble).
// The function code is stored in decimal, two digits at least (0x10 as "16",
// 0x64 as "100"), the form FormatCollectCmd reads. Returns false, leaving `cmd`
// untouched, for an answer of any other shape or a function code above 127.
bool DecodeCollectCmdReply(std::string_view reply, CollectCmd& cmd);

// The set command of collection command `number` (1 to 16), for example
// "AT$MDBCMD=1,0103000A0014,0,ABC#\r\n": the four numbers are the decimal texts
// of the entry cut to 8, 8, 16 and 16 bits and sent as hexadecimal digits.
// `command` has CDtuDevice::kCommandSize bytes; returns the command's length.
size_t FormatCollectCmd(char* command, int number, const CollectCmd& cmd);

// The Modbus request collection command `cmd` makes the DTU send, its numbers
// cut as FormatCollectCmd cuts them. The function is not checked.
ModbusRequest CollectCmdRequest(const CollectCmd& cmd);
