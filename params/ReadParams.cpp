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
#include "params/ParamSetNotice.h"
#include "params/ParamTable.h"
#include "params/ParamTransfer.h"
#include "params/ReplyFields.h"
#include "platform/Clock.h"
#include "platform/Texts.h"

namespace {

// Lets the device settle after the handshake before the first query.
constexpr uint32_t kSettleMs = 200;

class ParamReader {
public:
    ParamReader(CDtuDevice& device, DtuParams& target, const CustomLines& customLines)
        : device(device), target(target), withPages(&target == &device.Params()), customLines(customLines) {}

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
        if (device.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kDeviceGone));
        if (answerMissing) return Result::Failure(Status::kNoAnswer, Text(TextId::kAnswerNotToQuery));
        if (lastFailure == Status::kPartlySent)
            return Result::Failure(Status::kPartlySent, Text(TextId::kQueryPartlySent));
        return Result::Failure(Status::kFailed, Text(TextId::kQueryFailed));
    }
    Result Finished() const {
        return device.DeviceGone() ? Result::Failure(Status::kDeviceGone, Text(TextId::kDeviceGone))
                                   : Result::Ok();
    }

    Result ReadGroup(const ParamGroup& group);
    // The first group: asked again until its answer comes.
    Result QueryRepeated(const ParamGroup& group);

    CDtuDevice& device;
    DtuParams& target;
    const bool withPages;  // the pages show the device's block, not another
    const CustomLines& customLines;
    DtuParams params{};  // the answers, until the read has completed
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
        device.LogText(Text(TextId::kReadFailedLine) + "\n");
        if (withPages) device.LogText(Text(TextId::kValuesKeptLine) + "\n");
        return result;
    }
    target = params;
    if (withPages) {
        NotifyParamSetChanged(ParamSetChange::kRead);
        SendCustomLines(device, customLines);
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
            // Said like the other read errors, so that a read stopped here is not taken for a complete one.
            device.LogText(Text(TextId::kBadCollectAnswerLine) + "\n");
            return Result::Failure(Status::kNoAnswer, Text(TextId::kBadCollectAnswer));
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
    return Result::Failure(Status::kNoAnswer, Text(TextId::kNoAnswerTo, {query.substr(0, query.size() - 2)}));
}

}  // namespace

Result ReadDeviceParams(CDtuDevice& device, const CustomLines& customLines) {
    return ParamReader(device, device.Params(), customLines).Run();
}

Result ReadDeviceParamsInto(CDtuDevice& device, DtuParams& block) {
    return ParamReader(device, block, {}).Run();
}
