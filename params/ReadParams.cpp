// The device reader: one query per group of the parameter table (ParamTable.h),
// the answers split into the block. The exchange, each line through CDtuDevice::SendCommand:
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

#include <string>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/PageHooks.h"
#include "params/ParamTable.h"
#include "params/ParamTransfer.h"
#include "params/ReplyFields.h"
#include "platform/Clock.h"

namespace {

// Lets the device settle after the handshake before the first query.
constexpr uint32_t kSettleMs = 200;

constexpr char kReadFailedLine[] = "错误[001]:参数读取失败...\n";
constexpr char kGoneText[] = "串口连接已断开";
constexpr char kValuesKeptLine[] = "读取未完成,页面和已有参数保持不变\n";
// Said like the other read errors, so that a read stopped here is not taken for a complete one.
constexpr char kBadCollectAnswerLine[] = "错误[003]:采集指令读取失败...\n";

class ParamReader {
public:
    ParamReader(CDtuDevice& device, DtuParams& target)
        : device(device), target(target), withPages(&target == &device.Params()) {}

    Result Run();

private:
    Result ReadAll();
    // One transaction; false when it failed.
    bool Send(const std::string& command);
    // One query; false when its transaction failed or the reply is not the
    // query's own answer line, which ends the read.
    bool Query(const std::string& command);
    std::string_view Reply() const { return ReplyText(reply, sizeof reply); }
    Result Stopped() const {
        if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, kGoneText);
        if (answerMissing) return Result::Failure(Status::kNoAnswer, "设备的回答不是所查询参数的回答");
        if (lastFailure == Status::kPartlySent)
            return Result::Failure(Status::kPartlySent, "查询命令未完整发出");
        return Result::Failure(Status::kFailed, "查询命令失败");
    }
    Result Finished() const {
        return device.DeviceGone() ? Result::Failure(Status::kDeviceGone, kGoneText) : Result::Ok();
    }

    Result ReadGroup(const ParamGroup& group);
    // The first group: asked again until its answer comes.
    Result QueryRepeated(const ParamGroup& group);

    CDtuDevice& device;
    DtuParams& target;
    const bool withPages;  // the pages show the device's block, not another
    DtuParams params{};    // the answers, until the read has completed
    char reply[CDtuDevice::kReplySize] = {};
    bool answerMissing = false;        // the last query was answered without its own line
    Status lastFailure = Status::kOk;  // of the transaction that ended the read
};

bool ParamReader::Send(const std::string& command) {
    const Result sent = device.SendCommand(command.c_str(), reply);
    lastFailure = sent.status();
    return sent.ok();
}

bool ParamReader::Query(const std::string& command) {
    if (!Send(command)) return false;
    answerMissing = !IsAnswerTo(command, Reply());
    return !answerMissing;
}

Result ParamReader::Run() {
    if (Result result = ReadAll(); !result) {
        device.LogText(kReadFailedLine);
        if (withPages) device.LogText(kValuesKeptLine);
        return result;
    }
    target = params;
    if (withPages) {
        if (collectPageShown) Pages().LoadCollectPage();
        Pages().SendCustomCommands();
    }
    return Finished();
}

Result ParamReader::ReadAll() {
    device.TheClock().SleepMs(kSettleMs);
    for (const ParamGroup& group : ParamGroups()) {
        if (Result result = ReadGroup(group); !result) return result;
    }
    return Finished();
}

Result ParamReader::ReadGroup(const ParamGroup& group) {
    if (group.queried != nullptr && !group.queried(params)) return Result::Ok();
    if (group.tries > 1) return QueryRepeated(group);
    const size_t entries = EntriesInUse(group, params);
    for (size_t entry = 0; entry < entries; ++entry) {
        if (!Query(QueryCommand(group, entry))) return Stopped();
        if (!StoreAnswer(group, Reply(), params, entry)) {
            device.LogText(kBadCollectAnswerLine);
            return Result::Failure(Status::kNoAnswer, "采集指令的回答格式不对");
        }
    }
    return Result::Ok();
}

// Its failure is said by Run's "错误[001]" line.
Result ParamReader::QueryRepeated(const ParamGroup& group) {
    const std::string query = QueryCommand(group, 0);
    for (int attempt = 0; attempt < group.tries; ++attempt) {
        if (!Send(query)) return Stopped();
        if (IsAnswerTo(query, Reply())) {
            StoreAnswer(group, Reply(), params, 0);
            return Result::Ok();
        }
    }
    return Result::Failure(Status::kNoAnswer, "设备没有回答" + query.substr(0, query.size() - 2));
}

}  // namespace

Result ReadDeviceParams(CDtuDevice& device) {
    return ParamReader(device, device.Params()).Run();
}

Result ReadDeviceParamsInto(CDtuDevice& device, DtuParams& block) {
    return ParamReader(device, block).Run();
}
