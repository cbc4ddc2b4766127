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
#include <string>
#include <string_view>

#include "device/DtuDevice.h"
#include "device/LogMasking.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/PageHooks.h"
#include "params/ParamFields.h"
#include "params/ParamTable.h"
#include "params/ParamTransfer.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"

namespace {

constexpr char kUartNotAcceptedLine[] = "错误[002]:参数写入失败...\n";
constexpr char kSettingNotTakenStart[] = "错误[002]:设备未接受设置";
constexpr char kSettingNotTakenEnd[] = ",参数写入失败...\n";
constexpr char kSettingRefusedStart[] = "错误[002]:设备拒绝了设置";
constexpr char kSettingRefusedEnd[] = ",写入已停止:其余设置未发送,设备未重启...\n";
constexpr char kUnsendableStart[] = "错误[002]:参数写入失败,";
constexpr char kUnsendableEnd[] = ",没有发送任何设置...\n";
constexpr char kGoneText[] = "串口连接已断开";
constexpr size_t kCommandEndLength = 2;  // "\r\n"

class ParamWriter {
public:
    ParamWriter(CDtuDevice& device, bool restart)
        : device(device), params(device.Params()), restart(restart) {}

    Result Run();

private:
    // Sends `text` (SendSetting); false when its transaction failed, which ends the write.
    bool Send(const std::string& text);
    // Sends the command; false, with the refusal said in the log, when its
    // transaction failed.
    bool SendFormatted();
    // Sends the command; an answer without "OK" is logged and noted.
    bool SendSetting();
    // The command as its "CMD->" line shows it: without its line end, password masked.
    std::string ShownCommand() const;
    Result Stopped() const {
        if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, kGoneText);
        return Result::Failure(Status::kFailed, "设备拒绝了设置,写入已停止");
    }

    bool SendGroup(const ParamGroup& group);
    // The first group: sent again until the device takes it.
    Result SendRepeated(const ParamGroup& group);

    CDtuDevice& device;
    DtuParams& params;
    const bool restart;
    std::string command;
    char reply[CDtuDevice::kReplySize] = {};
    bool settingNotTaken = false;
};

bool ParamWriter::Send(const std::string& text) {
    command = text;
    return SendSetting();
}

// An unplugged adapter has said so already ("串口连接已断开").
bool ParamWriter::SendFormatted() {
    if (device.SendCommand(command.c_str(), reply)) return true;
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

// Whatever filled the block (the pages, a parameter file, a read of a device
// that answered a '#'), a value its command cannot carry would be cut or
// shifted on the device: nothing is sent.
Result ParamWriter::Run() {
    const std::vector<NamedField> fields = NamedFields(params);
    if (const NamedField* field = FirstUnsendableField(fields, params)) {
        const std::string why = WriteFaultText(*field, SyntaxFault(*field, TextOf(field->field)));
        device.LogText(kUnsendableStart + why + kUnsendableEnd);
        return Result::Failure(Status::kRefused, why);
    }
    for (const ParamGroup& group : ParamGroups()) {
        if (group.tries > 1) {
            if (Result result = SendRepeated(group); !result) return result;
        } else if (!SendGroup(group)) {
            return Stopped();
        }
    }
    Pages().SendCustomCommands();
    if (restart) device.RestartDevice();
    if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, kGoneText);
    if (settingNotTaken) return Result::Failure(Status::kNoAnswer, "设备未接受全部设置");
    return Result::Ok();
}

Result ParamWriter::SendRepeated(const ParamGroup& group) {
    command = *SetCommand(group, params, 0);
    for (int attempt = 0; attempt < group.tries; ++attempt) {
        if (!SendFormatted()) return Stopped();
        if (std::string_view(reply).find("OK") != std::string_view::npos) return Result::Ok();
    }
    device.LogText(kUartNotAcceptedLine);
    return Result::Failure(Status::kRefused, "设备没有接受串口设置,其余设置未发送");
}

bool ParamWriter::SendGroup(const ParamGroup& group) {
    if (!group.clearCommand.empty() && !Send(std::string(group.clearCommand))) return false;
    const size_t entries = EntriesInUse(group, params);
    for (size_t entry = 0; entry < entries; ++entry) {
        if (const std::optional<std::string> text = SetCommand(group, params, entry)) {
            if (!Send(*text)) return false;
        } else if (group.skipped != nullptr) {
            device.LogText(group.skipped(params));
        }
    }
    return true;
}

}  // namespace

Result WriteDeviceParams(CDtuDevice& device) {
    return WriteDeviceParams(device, AutoRestartEnabled());
}

Result WriteDeviceParams(CDtuDevice& device, bool restart) {
    return ParamWriter(device, restart).Run();
}
