#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/ModbusRequest.h"
#include "params/DtuParams.h"
#include "platform/Result.h"

class CDtuDevice;

// Reading all parameters from the device and writing them to it, and the
// window's worker routines around them.
//
// Both run on the caller's thread, use the device's block (Params()) without a
// lock and log through the device. Their Result says how the run ended:
//   kOk          ran to its end
//   kFailed      a command's transaction failed; the run stopped there
//   kDeviceGone  the serial adapter was unplugged
//   kNoAnswer    read: five "AT$UART?" without "+UART" ("错误[001]"), a query
//                answered without its own '+' line, a malformed collection
//                command answer ("错误[003]"); the read stopped there.
//                write: a later setting answered without "OK" (each said in
//                the log); the write went on
//   kRefused     write: five "AT$UART=" without "OK" ("错误[002]"); nothing else was sent;
//                or a value its command cannot carry (a ',' that would shift the
//                fields, a '#' that would end the command): nothing was sent
//   kPartlySent  a command could not be written whole (a write time-out); the
//                run stopped there and the write says which settings the device took

// The custom command page's ticked lines, each as the device receives it
// (FreeCommandLine: cut, "\r\n" appended). The window collects them on its own
// thread before a worker starts; the read and the write send them at the end
// of a successful run.
using CustomLines = std::vector<std::string>;

// Sends each line, one transaction after the other; stops at a closed port, an
// unplugged adapter or a line that did not go out whole.
void SendCustomLines(CDtuDevice& device, const CustomLines& lines);

// Reads every group into a block of its own and hands it over only when the
// read completed (ParamSetChange::kRead is said, then `customLines` are sent):
// any other result leaves the device's block (and the pages) as they were and
// logs "错误[001]:参数读取失败...".
Result ReadDeviceParams(CDtuDevice& device, const CustomLines& customLines = {});
// The same read into `block` instead of the device's own block. When `block`
// is another block, nothing else takes part (no notice, no custom command
// lines): the pages show the device's block.
Result ReadDeviceParamsInto(CDtuDevice& device, DtuParams& block);
// Sends `customLines` after the settings; restarts the device at the end when
// "RESETDEV" is "1".
Result WriteDeviceParams(CDtuDevice& device, const CustomLines& customLines = {});
// The same with the restart at its end decided by the caller instead of
// "RESETDEV": several writes at once follow one reading of the settings.
Result WriteDeviceParams(CDtuDevice& device, bool restart, const CustomLines& customLines = {});

// Worker entry routines: run the read or the write of the device's block, log
// "读取设备参数完成" or "写入设备参数完成" (",已发送重启命令" after a restart)
// when it completed, then call the device's completion function once
// (ReportCompletion). Each returns 0.
int ReadWorker(CDtuDevice* device, const CustomLines& customLines);
int WriteWorker(CDtuDevice* device, const CustomLines& customLines);

// Fills `cmd` from an answer to "AT$READMDBCMD=%d#", such as
// "+READMDBCMD:1,0103000A0014,0,ABC\r\n": the first field (from the '+') has 13
// or 14 characters, the second exactly 12 hexadecimal digits, the third exactly
// one character; the fourth, the preamble, may be missing (empty preamble).
// The function code is stored in decimal, two digits at least (0x10 as "16",
// 0x64 as "100"), the form the set command reads. Returns false, leaving `cmd`
// untouched, for an answer of any other shape or a function code above 127.
bool DecodeCollectCmdReply(std::string_view reply, CollectCmd& cmd);

// The Modbus request collection command `cmd` makes the DTU send, its numbers
// cut to 8, 8, 16 and 16 bits as the set command cuts them. The function is
// not checked.
ModbusRequest CollectCmdRequest(const CollectCmd& cmd);
