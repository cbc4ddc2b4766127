// The device writer: one set command per parameter group, each answered by the
// device with "OK". The first command is repeated until it is taken; any later
// one answered otherwise (nothing, a busy reply) is said in the log and the
// write goes on, so the device gets every other setting, and ends as failed.
// A setting the device refuses ("ERROR") ends the write there, with a line that
// names it: the rest is not sent and the device is not restarted.
//
//   PC: AT$UART=9600,8,0,1,0#   DTU: OK     (up to five times until "OK")
//   PC: AT$DFI=100#             DTU: OK     (only with a packet interval)
//   ...                         (APN, WKPH, PSWDAUTH, DTUID, DBGMODE, HBTIME, HBHEAD, REDIALGAP)
//   PC: AT$WKMODE=3#            DTU: OK     (then AT$PHNO= for mode "SR" with a phone number)
//   PC: AT$MDBCOLL=2,60#        DTU: OK
//   PC: AT$MDBCMD=0#            DTU: OK     (empties the device's list, then commands 1 .. n)
//   PC: AT$SERVER1=TCP,host,port#  and  AT$SERVERn=flag,host,port# (n = 2 .. 5)
//
// then the custom command page sends its ticked lines, and the device is
// restarted when the program settings ask for it.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "device/DtuDevice.h"
#include "device/LogMasking.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/PageHooks.h"
#include "params/ParamCodes.h"
#include "params/ParamTransfer.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"

namespace {

constexpr int kUartCommandTries = 5;
constexpr char kUartNotAcceptedLine[] = "错误[002]:参数写入失败...\n";
constexpr char kSettingNotTakenStart[] = "错误[002]:设备未接受设置";
constexpr char kSettingNotTakenEnd[] = ",参数写入失败...\n";
constexpr char kSettingRefusedStart[] = "错误[002]:设备拒绝了设置";
constexpr char kSettingRefusedEnd[] = ",写入已停止:其余设置未发送,设备未重启...\n";
constexpr size_t kCommandEndLength = 2;  // "\r\n"

// --- Every command fits its buffer whole ------------------------------------
// A cut command would configure the device with a cut password or address and
// nobody would notice, so the buffer is sized for every field at its capacity.
constexpr size_t Room(size_t capacity) {
    return capacity - 1;
}
constexpr size_t Chars(std::string_view text) {
    return text.size();
}
constexpr size_t kEnd = Chars("#\r\n");
constexpr size_t kMaxIntDigits = 11;        // "-2147483648"
constexpr size_t kCommandNumberDigits = 2;  // 1 .. 16

constexpr size_t kLongestCommand[] = {
    Chars("AT$UART=") + Room(sizeof DtuParams::uartBaud) + 1 + Room(sizeof DtuParams::uartDataBits) + 1 + 1 +
        1 + Room(sizeof DtuParams::uartStopBits) + 1 + 1 + kEnd,
    Chars("AT$DFI=") + Room(sizeof DtuParams::packetInterval) + kEnd,
    Chars("AT$APN=") + Room(sizeof DtuParams::apn) + 1 + Room(sizeof DtuParams::apnUser) + 1 +
        Room(sizeof DtuParams::apnPassword) + kEnd,
    Chars("AT$WKPH=") + kSmsAuthNumbers* Room(sizeof DtuParams::smsAuthNumbers[0]) + (kSmsAuthNumbers - 1) +
        kEnd,
    Chars("AT$PSWDAUTH=") + 1 + 1 + Room(sizeof DtuParams::smsPassword) + kEnd,
    Chars("AT$DTUID=") + Room(sizeof DtuParams::dtuId) + 1 + 1 + kEnd,
    Chars("AT$DBGMODE=0") + kEnd,
    Chars("AT$HBTIME=") + Room(sizeof DtuParams::heartbeatInterval) + kEnd,
    Chars("AT$HBHEAD=") + Room(sizeof DtuParams::heartbeatContent) + 1 + 1 + kEnd,
    Chars("AT$REDIALGAP=") + Room(sizeof DtuParams::reconnectInterval) + kEnd,
    Chars("AT$WKMODE=") + Chars("12") + kEnd,
    Chars("AT$PHNO=") + Room(sizeof DtuParams::dtuPhone) + kEnd,
    Chars("AT$MDBCOLL=") + Room(sizeof DtuParams::collectInterval) + 1 +
        Room(sizeof DtuParams::reportInterval) + kEnd,
    Chars("AT$MDBCMD=") + kCommandNumberDigits + 1 + Chars("0103000A0014") + 1 + 1 + 1 +
        Room(sizeof CollectCmd::preamble) + kEnd,
    Chars("AT$SERVER1=") + Room(sizeof DtuParams::channelProtocol) + 1 +
        Room(sizeof DtuParams::channel1Address) + 1 + Room(sizeof DtuParams::channel1Port) + kEnd,
    Chars("AT$SERVER5=") + kMaxIntDigits + 1 + Room(sizeof DataChannel::address) + 1 +
        Room(sizeof DataChannel::port) + kEnd,
};
constexpr size_t Longest() {
    size_t longest = 0;
    for (const size_t length : kLongestCommand) longest = length > longest ? length : longest;
    return longest;
}
static_assert(Longest() + 1 <= CDtuDevice::kCommandSize,
              "a set command at full field capacities must fit whole");

class ParamWriter {
public:
    ParamWriter(CDtuDevice& device, bool restart)
        : device(device), params(device.Params()), restart(restart) {}

    RunOutcome Run();

private:
    // Formats one setting into the command buffer and sends it (SendSetting);
    // false when its transaction failed, which ends the write.
    bool Send(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sends the command buffer; false, with the refusal said in the log, when
    // its transaction failed.
    bool SendFormatted();
    // Sends the command buffer; an answer without "OK" is logged and noted.
    bool SendSetting();
    // The command as its "CMD->" line shows it: without its line end, password masked.
    std::string ShownCommand() const;
    RunOutcome Stopped() const {
        return device.DeviceGone() ? RunOutcome::DeviceGone : RunOutcome::TransactionFailed;
    }

    RunOutcome SendUart();
    bool SendSmsAuth();
    bool SendWorkMode();
    bool SendCollectCmds();
    bool SendExtraChannels();

    CDtuDevice& device;
    DtuParams& params;
    const bool restart;
    char command[CDtuDevice::kCommandSize] = {};
    char reply[CDtuDevice::kReplySize] = {};
    bool settingNotTaken = false;
};

bool ParamWriter::Send(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    return SendSetting();
}

// An unplugged adapter has said so already ("串口连接已断开").
bool ParamWriter::SendFormatted() {
    if (device.SendCommand(command, reply)) return true;
    if (!device.DeviceGone()) device.LogText(kSettingRefusedStart + ShownCommand() + kSettingRefusedEnd);
    return false;
}

bool ParamWriter::SendSetting() {
    if (!SendFormatted()) return false;
    if (std::string_view(reply).find("OK") == std::string_view::npos) {
        device.LogText(kSettingNotTakenStart + ShownCommand() + kSettingNotTakenEnd);
        settingNotTaken = true;
    }
    return true;
}

std::string ParamWriter::ShownCommand() const {
    char shown[CDtuDevice::kCommandSize];
    const std::string_view sent(command);
    CopyText(shown, sizeof shown, sent.substr(0, sent.size() - std::min(sent.size(), kCommandEndLength)));
    MaskPassword(sent, shown, LogLineKind::Command);
    return DeviceToUtf8(shown);
}

RunOutcome ParamWriter::Run() {
    if (const RunOutcome outcome = SendUart(); outcome != RunOutcome::Completed) return outcome;
    if (params.packetInterval[0] != '\0' && !Send("%s%s#\r\n", "AT$DFI=", params.packetInterval))
        return Stopped();
    if (!Send("%s%s,%s,%s#\r\n", "AT$APN=", params.apn, params.apnUser, params.apnPassword)) return Stopped();
    if (!Send("%s%s,%s,%s,%s,%s#\r\n", "AT$WKPH=", params.smsAuthNumbers[0], params.smsAuthNumbers[1],
              params.smsAuthNumbers[2], params.smsAuthNumbers[3], params.smsAuthNumbers[4]))
        return Stopped();
    if (!SendSmsAuth()) return Stopped();
    if (!Send("%s%s,%c#\r\n", "AT$DTUID=", params.dtuId, FlagForCommand(params.dtuIdHex))) return Stopped();
    if (!Send("%s%c#\r\n", "AT$DBGMODE=", DebugModeToDevice(FieldText(params.debugMode)))) return Stopped();
    if (!Send("%s%s#\r\n", "AT$HBTIME=", params.heartbeatInterval)) return Stopped();
    if (!Send("%s%s,%c#\r\n", "AT$HBHEAD=", params.heartbeatContent, FlagForCommand(params.heartbeatHex)))
        return Stopped();
    if (!Send("%s%s#\r\n", "AT$REDIALGAP=", params.reconnectInterval)) return Stopped();
    if (!SendWorkMode()) return Stopped();
    // The count is not sent: the device counts the commands that follow "AT$MDBCMD=0".
    if (!Send("%s%s,%s#\r\n", "AT$MDBCOLL=", params.collectInterval, params.reportInterval)) return Stopped();
    if (!SendCollectCmds()) return Stopped();
    if (!Send("%s%s,%s,%s#\r\n", "AT$SERVER1=", params.channelProtocol, params.channel1Address,
              params.channel1Port))
        return Stopped();
    if (!SendExtraChannels()) return Stopped();

    Pages().SendCustomCommands();
    if (restart) device.RestartDevice();
    if (device.DeviceGone()) return RunOutcome::DeviceGone;
    return settingNotTaken ? RunOutcome::SettingNotTaken : RunOutcome::Completed;
}

RunOutcome ParamWriter::SendUart() {
    const char parity[] = {ParityToDevice(FieldText(params.uartParity)), '\0'};
    std::snprintf(command, sizeof command, "%s%s,%s,%s,%s,%d#\r\n", "AT$UART=", params.uartBaud,
                  params.uartDataBits, parity, params.uartStopBits,
                  FlowControlToDevice(FieldText(params.uartFlowControl)));
    for (int attempt = 0; attempt < kUartCommandTries; ++attempt) {
        if (!SendFormatted()) return Stopped();
        if (std::string_view(reply).find("OK") != std::string_view::npos) return RunOutcome::Completed;
    }
    device.LogText(kUartNotAcceptedLine);
    return RunOutcome::UartNotAccepted;
}

// The password goes out only with authorisation on; otherwise the flag alone.
bool ParamWriter::SendSmsAuth() {
    if (params.smsAuthEnabled == '1') return Send("%s%c,%s#\r\n", "AT$PSWDAUTH=", '1', params.smsPassword);
    return Send("%s%c#\r\n", "AT$PSWDAUTH=", FlagForCommand(params.smsAuthEnabled));
}

// A mode outside the table has no code: sending a made-up one would switch the
// device into some other protocol, so its mode is left as it is.
bool ParamWriter::SendWorkMode() {
    const char* code = WorkModeToDevice(FieldText(params.workMode));
    if (code == nullptr) {
        device.LogText("工作模式\"" + DeviceToUtf8(FieldText(params.workMode)) +
                       "\"不在协议类型表中,未写入工作模式,设备的工作模式保持不变");
        return true;
    }
    if (!Send("%s%s#\r\n", "AT$WKMODE=", code)) return false;
    if (FieldText(params.workMode) != kPhoneWorkMode || params.dtuPhone[0] == '\0') return true;
    return Send("%s%s#\r\n", "AT$PHNO=", params.dtuPhone);
}

bool ParamWriter::SendCollectCmds() {
    if (!Send("%s#\r\n", "AT$MDBCMD=0")) return false;
    const size_t count = ValidCollectCount(params);
    for (size_t index = 0; index < count; ++index) {
        FormatCollectCmd(command, static_cast<int>(index + 1), params.collectCmds[index]);
        if (!SendSetting()) return false;
    }
    return true;
}

// A channel is in use exactly when it has both an address and a port; the flag
// stays in the block.
bool ParamWriter::SendExtraChannels() {
    for (size_t index = 0; index < kExtraChannels; ++index) {
        DataChannel& channel = params.channels[index];
        channel.enabled = channel.address[0] != '\0' && channel.port[0] != '\0' ? 1 : 0;
        if (!Send("%s%d%s%d,%s,%s#\r\n", "AT$SERVER", kFirstExtraChannel + static_cast<int>(index), "=",
                  channel.enabled, channel.address, channel.port))
            return false;
    }
    return true;
}

}  // namespace

RunOutcome WriteDeviceParams(CDtuDevice& device) {
    return WriteDeviceParams(device, AutoRestartEnabled());
}

RunOutcome WriteDeviceParams(CDtuDevice& device, bool restart) {
    return ParamWriter(device, restart).Run();
}

int CDtuDevice::WriteParams() {
    return ResultCode(WriteDeviceParams(*this));
}
