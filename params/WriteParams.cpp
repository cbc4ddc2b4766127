// The device writer: one set command per parameter group, each answered by the
// device with "OK". The first command is repeated until it is taken; any later
// one answered otherwise (nothing, a busy reply) is said in the log and the
// write goes on, so the device gets every other setting, and ends as failed.
// A setting the device refuses ("ERROR"), that could not be sent whole or that
// met the adapter gone ends the write there, with a line that names it and one
// that says which settings the device took: the rest is not sent and the
// device is not restarted.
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/DtuDevice.h"
#include "device/LogMasking.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/ParamFields.h"
#include "params/ParamTable.h"
#include "params/ParamTransfer.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kCommandEndLength = 2;  // "\r\n"
constexpr std::string_view kCommandStart = "AT$";
constexpr std::string_view kCommandEnd = "#\r\n";

// One set command of the write: an entry of a group, or the command that
// empties the group's list on the device before its entries.
struct Step {
    const ParamGroup* group;
    size_t entry;
    bool clearsList;
};

// Every set command the write means to send, in order. Built from the table
// alone: no channel flag is settled before its command goes out.
std::vector<Step> Steps(const DtuParams& params) {
    std::vector<Step> steps;
    for (const ParamGroup& group : ParamGroups()) {
        if (!group.clearCommand.empty()) steps.push_back({&group, 0, true});
        const size_t entries = EntriesInUse(group, params);
        for (size_t entry = 0; entry < entries; ++entry) steps.push_back({&group, entry, false});
    }
    return steps;
}

// How the log names a step's setting: "UART", "SERVER3", "MDBCMD=0" (the
// list emptied), "MDBCMD=2" (the second collection command).
std::string SettingName(const Step& step) {
    const ParamGroup& group = *step.group;
    if (step.clearsList) {
        std::string_view text = group.clearCommand;
        text.remove_prefix(kCommandStart.size());
        text.remove_suffix(kCommandEnd.size());
        return std::string(text);
    }
    if (group.numberFirst)
        return std::string(group.command) + "=" +
               std::to_string(group.firstNumber + static_cast<int>(step.entry));
    return CommandName(group, step.entry);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

class ParamWriter {
public:
    ParamWriter(CDtuDevice& device, bool restart, const CustomLines& customLines)
        : device(device), params(device.Params()), restart(restart), customLines(customLines) {}

    Result Run();

private:
    Result SendStep(const Step& step);
    // Sends `text` (SendSetting); false when its transaction failed, which ends the write.
    bool Send(const std::string& text, const Step& step);
    // Sends the command; false, with the failure said in the log, when its
    // transaction failed.
    bool SendFormatted();
    // Sends the command; an answer without "OK" is logged and noted.
    bool SendSetting(const Step& step);
    // The command as its "CMD->" line shows it: without its line end, password masked.
    std::string ShownCommand() const;
    Result Stopped() const {
        if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kDeviceGone));
        if (lastFailure == Status::kPartlySent)
            return Result::Failure(Status::kPartlySent, Text(TextId::kWriteStoppedPartlySent));
        return Result::Failure(Status::kFailed, Text(TextId::kWriteStopped));
    }
    // After the write stopped at `steps[stoppedAt]`: which settings the device
    // took, and which were never sent.
    void LogWhereItStopped(const std::vector<Step>& steps, size_t stoppedAt);

    // The first group: sent again until the device takes it.
    Result SendRepeated(const Step& step);

    CDtuDevice& device;
    DtuParams& params;
    const bool restart;
    const CustomLines& customLines;
    std::string command;
    char reply[CDtuDevice::kReplySize] = {};
    bool settingNotTaken = false;
    Status lastFailure = Status::kOk;  // of the transaction that ended the write
    std::vector<std::string> taken;    // the settings answered "OK", in order
};

bool ParamWriter::Send(const std::string& text, const Step& step) {
    command = text;
    return SendSetting(step);
}

// An unplugged adapter has said so already ("串口连接已断开").
bool ParamWriter::SendFormatted() {
    const Result sent = device.SendCommand(command.c_str(), reply);
    if (sent) return true;
    lastFailure = sent.status();
    if (sent.status() == Status::kPartlySent)
        device.LogText(Text(TextId::kSettingPartlySentLine, {ShownCommand()}) + "\n");
    else if (!device.DeviceGone())
        device.LogText(Text(TextId::kSettingRefusedLine, {ShownCommand()}) + "\n");
    return false;
}

bool ParamWriter::SendSetting(const Step& step) {
    if (!SendFormatted()) return false;
    if (std::string_view(reply).find("OK") == std::string_view::npos) {
        device.LogText(Text(TextId::kSettingNotTakenLine, {ShownCommand()}) + "\n");
        settingNotTaken = true;
    } else {
        taken.push_back(SettingName(step));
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
        device.LogText(Text(TextId::kWriteUnsendableLine, {why}) + "\n");
        return Result::Failure(Status::kRefused, why);
    }
    const std::vector<Step> steps = Steps(params);
    for (size_t at = 0; at < steps.size(); ++at) {
        if (Result result = SendStep(steps[at]); !result) {
            LogWhereItStopped(steps, at);
            return result;
        }
    }
    SendCustomLines(device, customLines);
    const Result restarted = restart ? device.RestartDevice() : Result::Ok();
    if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kDeviceGone));
    if (restarted.status() == Status::kPartlySent) return restarted;
    if (settingNotTaken) return Result::Failure(Status::kNoAnswer, Text(TextId::kNotAllSettingsTaken));
    return Result::Ok();
}

Result ParamWriter::SendStep(const Step& step) {
    const ParamGroup& group = *step.group;
    if (group.tries > 1) return SendRepeated(step);
    if (step.clearsList) return Send(std::string(group.clearCommand), step) ? Result::Ok() : Stopped();
    if (const std::optional<std::string> text = SetCommand(group, params, step.entry))
        return Send(*text, step) ? Result::Ok() : Stopped();
    if (group.skipped != nullptr) device.LogText(group.skipped(params));
    return Result::Ok();
}

Result ParamWriter::SendRepeated(const Step& step) {
    command = *SetCommand(*step.group, params, step.entry);
    for (int attempt = 0; attempt < step.group->tries; ++attempt) {
        if (!SendFormatted()) return Stopped();
        if (std::string_view(reply).find("OK") != std::string_view::npos) {
            taken.push_back(SettingName(step));
            return Result::Ok();
        }
    }
    device.LogText(Text(TextId::kUartNotAcceptedLine) + "\n");
    return Result::Failure(Status::kRefused, Text(TextId::kUartNotAccepted));
}

// Said as the read says what it kept: the settings answered "OK" are in the
// device, the one that stopped the write may or may not be, and the rest
// never went out. A setting its group leaves out for this block is not named.
void ParamWriter::LogWhereItStopped(const std::vector<Step>& steps, size_t stoppedAt) {
    std::vector<std::string> unsent;
    for (size_t at = stoppedAt + 1; at < steps.size(); ++at) {
        if (steps[at].clearsList || GroupSent(*steps[at].group, params))
            unsent.push_back(SettingName(steps[at]));
    }
    const std::string tookText =
        taken.empty() ? Text(TextId::kWriteNothingTaken) : Text(TextId::kWriteTaken, {Joined(taken)});
    const std::string unsentText = unsent.empty() ? "" : Text(TextId::kWriteUnsentAnd, {Joined(unsent)});
    const std::string restartText = restart ? Text(TextId::kWriteNotRestarted) : "";
    device.LogText(Text(TextId::kWriteIncompleteLine,
                        {tookText, SettingName(steps[stoppedAt]), unsentText, restartText}) +
                   "\n");
}

}  // namespace

Result WriteDeviceParams(CDtuDevice& device, const CustomLines& customLines) {
    return WriteDeviceParams(device, AutoRestartEnabled(), customLines);
}

Result WriteDeviceParams(CDtuDevice& device, bool restart, const CustomLines& customLines) {
    return ParamWriter(device, restart, customLines).Run();
}
