// The device reader: one query per parameter group, the answers split into the
// block. The exchange, each line through CDtuDevice::SendCommand:
//
//   PC: AT$UART?          DTU: +UART:9600,8,0,1,0      (up to five times until "+UART")
//   PC: AT$DFI?           DTU: +DFI:100
//   ...                   (APN, WKPH, PSWDAUTH, DTUID, DBGMODE, HBTIME, HBHEAD, REDIALGAP)
//   PC: AT$WKMODE?        DTU: +WKMODE:3               (then AT$PHNO? for code 3 only)
//   PC: AT$MDBCOLL?       DTU: +MDBCOLL:2,60,n
//   PC: AT$READMDBCMD=i#  DTU: +READMDBCMD:i,0103000A0014,0,ABC   (i = 1 .. n, at most 16)
//   PC: AT$SERVER1?       DTU: +SERVER1:TCP,host,port
//   PC: AT$SERVERn?       DTU: +SERVERn:flag,host,port   (n = 2 .. 5)
//
// Each answer must be the query's own '+' line. The answers go into a block of
// the reader's own, which replaces the caller's block only when every query was
// answered: a read that ends early leaves the block, the pages and the collection
// page as they were, and a later write cannot send the fields it never read.
// Then the collection page shows the new block and the custom command page
// sends its ticked lines.

#include <cstdio>
#include <initializer_list>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/PageHooks.h"
#include "params/ParamCodes.h"
#include "params/ParamTransfer.h"
#include "params/ReplyFields.h"
#include "platform/Clock.h"
#include "platform/FixedText.h"

namespace {

// Lets the device settle after the handshake before the first query.
constexpr uint32_t kSettleMs = 200;
constexpr int kUartQueryTries = 5;
constexpr size_t kCodeAreaSize = 10;   // work mode code, command count
constexpr size_t kQueryAreaSize = 50;  // "AT$READMDBCMD=%d#\r\n", "AT$SERVER%d?\r\n"

constexpr char kReadFailedLine[] = "错误[001]:参数读取失败...\n";
constexpr char kValuesKeptLine[] = "读取未完成,页面和已有参数保持不变\n";
// Said like the other read errors, so that a read stopped here is not taken for a complete one.
constexpr char kBadCollectAnswerLine[] = "错误[003]:采集指令读取失败...\n";

class ParamReader {
public:
    ParamReader(CDtuDevice& device, DtuParams& target)
        : device(device), target(target), withPages(&target == &device.Params()) {}

    RunOutcome Run();

private:
    RunOutcome ReadAll();
    // One query; false when its transaction failed or the reply is not the
    // query's own answer line, which ends the read.
    bool Query(const char* command);
    bool QueryInto(const char* command, std::initializer_list<FieldRef> destinations);
    std::string_view Reply() const { return ReplyText(reply, sizeof reply); }
    RunOutcome Stopped() const {
        if (device.DeviceGone()) return RunOutcome::DeviceGone;
        return answerMissing ? RunOutcome::NoAnswer : RunOutcome::TransactionFailed;
    }

    RunOutcome QueryUart();
    void StoreUart();
    bool ReadSmsAuth();
    bool ReadDebugMode();
    bool ReadWorkMode();
    bool ReadCollectSettings();
    RunOutcome ReadCollectCmds();
    bool ReadExtraChannels();

    CDtuDevice& device;
    DtuParams& target;
    const bool withPages;  // the pages show the device's block, not another
    DtuParams params{};    // the answers, until the read has completed
    char reply[CDtuDevice::kReplySize] = {};
    bool answerMissing = false;  // the last query was answered without its own line
};

bool ParamReader::Query(const char* command) {
    if (!device.SendCommand(command, reply)) return false;
    answerMissing = !IsAnswerTo(command, Reply());
    return !answerMissing;
}

bool ParamReader::QueryInto(const char* command, std::initializer_list<FieldRef> destinations) {
    if (!Query(command)) return false;
    SplitReplyFields(Reply(), destinations);
    return true;
}

RunOutcome ParamReader::Run() {
    const RunOutcome outcome = ReadAll();
    if (outcome != RunOutcome::Completed) {
        if (outcome != RunOutcome::NoUartAnswer) device.LogText(kReadFailedLine);
        if (withPages) device.LogText(kValuesKeptLine);
        return outcome;
    }
    target = params;
    if (withPages) {
        if (collectPageShown) Pages().LoadCollectPage();
        Pages().SendCustomCommands();
    }
    return device.DeviceGone() ? RunOutcome::DeviceGone : RunOutcome::Completed;
}

RunOutcome ParamReader::ReadAll() {
    device.TheClock().SleepMs(kSettleMs);
    if (const RunOutcome outcome = QueryUart(); outcome != RunOutcome::Completed) return outcome;

    StoreUart();
    if (!QueryInto("AT$DFI?\r\n", {TextField(params.packetInterval)})) return Stopped();
    if (!QueryInto("AT$APN?\r\n",
                   {TextField(params.apn), TextField(params.apnUser), TextField(params.apnPassword)}))
        return Stopped();
    if (!QueryInto("AT$WKPH?\r\n", {TextField(params.smsAuthNumbers[0]), TextField(params.smsAuthNumbers[1]),
                                    TextField(params.smsAuthNumbers[2]), TextField(params.smsAuthNumbers[3]),
                                    TextField(params.smsAuthNumbers[4])}))
        return Stopped();
    if (!ReadSmsAuth()) return Stopped();
    if (!QueryInto("AT$DTUID?\r\n", {TextField(params.dtuId), FlagField(params.dtuIdHex)})) return Stopped();
    if (!ReadDebugMode()) return Stopped();
    if (!QueryInto("AT$HBTIME?\r\n", {TextField(params.heartbeatInterval)})) return Stopped();
    if (!QueryInto("AT$HBHEAD?\r\n", {TextField(params.heartbeatContent), FlagField(params.heartbeatHex)}))
        return Stopped();
    if (!QueryInto("AT$REDIALGAP?\r\n", {TextField(params.reconnectInterval)})) return Stopped();
    if (!ReadWorkMode()) return Stopped();
    if (!ReadCollectSettings()) return Stopped();
    if (const RunOutcome outcome = ReadCollectCmds(); outcome != RunOutcome::Completed) return outcome;
    if (!QueryInto("AT$SERVER1?\r\n", {TextField(params.channelProtocol), TextField(params.channel1Address),
                                       TextField(params.channel1Port)}))
        return Stopped();
    if (!ReadExtraChannels()) return Stopped();
    return device.DeviceGone() ? RunOutcome::DeviceGone : RunOutcome::Completed;
}

RunOutcome ParamReader::QueryUart() {
    constexpr char kUartQuery[] = "AT$UART?\r\n";
    for (int attempt = 0; attempt < kUartQueryTries; ++attempt) {
        if (!device.SendCommand(kUartQuery, reply)) return Stopped();
        if (IsAnswerTo(kUartQuery, Reply())) return RunOutcome::Completed;
    }
    device.LogText(kReadFailedLine);
    return RunOutcome::NoUartAnswer;
}

// "+UART:baud,databits,parity,stopbits,flow": the device's flow field is not taken over.
void ParamReader::StoreUart() {
    char parity = '\0';
    SplitReplyFields(Reply(), {TextField(params.uartBaud), TextField(params.uartDataBits), FlagField(parity),
                               TextField(params.uartStopBits)});
    CopyText(params.uartParity, ParityFromDevice(parity));
    CopyText(params.uartFlowControl, kFlowControlAfterRead);
}

// The device may keep a password while authorisation is off; the block shows none then.
bool ParamReader::ReadSmsAuth() {
    if (!QueryInto("AT$PSWDAUTH?\r\n", {FlagField(params.smsAuthEnabled), TextField(params.smsPassword)}))
        return false;
    if (params.smsAuthEnabled == '0') CopyText(params.smsPassword, "");
    return true;
}

bool ParamReader::ReadDebugMode() {
    char digit = '\0';
    if (!QueryInto("AT$DBGMODE?\r\n", {FlagField(digit)})) return false;
    CopyText(params.debugMode, DebugModeFromDevice(digit));
    return true;
}

// A code outside the table leaves workMode empty; only mode "SR" has a phone number to read.
bool ParamReader::ReadWorkMode() {
    char code[kCodeAreaSize] = {};
    if (!QueryInto("AT$WKMODE?\r\n", {TextField(code)})) return false;
    CopyText(params.workMode, WorkModeFromDevice(DecimalValue(code)));
    if (FieldText(params.workMode) != kPhoneWorkMode) return true;
    return QueryInto("AT$PHNO?\r\n", {TextField(params.dtuPhone)});
}

// The count is kept as the device reported it, cut to 8 bits; only the first 16 are ever read.
bool ParamReader::ReadCollectSettings() {
    char count[kCodeAreaSize] = {};
    if (!QueryInto("AT$MDBCOLL?\r\n",
                   {TextField(params.collectInterval), TextField(params.reportInterval), TextField(count)}))
        return false;
    params.collectCount = static_cast<int8_t>(DecimalValue(count));
    return true;
}

RunOutcome ParamReader::ReadCollectCmds() {
    const size_t count = ValidCollectCount(params);
    for (size_t index = 0; index < count; ++index) {
        char query[kQueryAreaSize] = {};
        std::snprintf(query, sizeof query, "AT$READMDBCMD=%d#\r\n", static_cast<int>(index + 1));
        if (!Query(query)) return Stopped();
        if (!DecodeCollectCmdReply(Reply(), params.collectCmds[index])) {
            device.LogText(kBadCollectAnswerLine);
            return RunOutcome::BadCollectAnswer;
        }
    }
    return RunOutcome::Completed;
}

// A channel whose flag is not '1' is off: whatever address the device still holds is not shown.
bool ParamReader::ReadExtraChannels() {
    for (size_t index = 0; index < kExtraChannels; ++index) {
        DataChannel& channel = params.channels[index];
        char query[kQueryAreaSize] = {};
        std::snprintf(query, sizeof query, "AT$SERVER%d?\r\n", kFirstExtraChannel + static_cast<int>(index));
        char flag = '\0';
        if (!QueryInto(query, {FlagField(flag), TextField(channel.address), TextField(channel.port)}))
            return false;
        channel.enabled = flag == '1' ? 1 : 0;
        if (channel.enabled == 0) {
            CopyText(channel.address, "");
            CopyText(channel.port, "");
        }
    }
    return true;
}

}  // namespace

RunOutcome ReadDeviceParams(CDtuDevice& device) {
    return ParamReader(device, device.Params()).Run();
}

RunOutcome ReadDeviceParamsInto(CDtuDevice& device, DtuParams& block) {
    return ParamReader(device, block).Run();
}

int CDtuDevice::ReadParams() {
    return ResultCode(ReadDeviceParams(*this));
}
