// The meter check against whatever a line may bring back: any request of the
// reading functions, an optional echo, the answer in pieces at any pace. The
// check always ends, in bounded time, with a verdict that fits the request;
// a sound answer that arrives whole is taken whole, echo or not.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/ModbusMaster.h"
#include "tests/support/ScriptedLine.h"
#include "tests/support/VirtualClock.h"

namespace {

constexpr size_t kHeader = 9;  // request (6), options, piece size, pause
constexpr uint8_t kEchoFlag = 0x01;
constexpr uint8_t kCrcFlag = 0x02;  // the fuzzer's body gets a correct CRC
constexpr size_t kLongestPiece = 16;
constexpr uint64_t kLongestCheckMs = 60000;

void Require(bool holds) {
    if (!holds) std::abort();
}

bool Sound(const ModbusResult& result) {
    return result.outcome == ModbusOutcome::kValues || result.outcome == ModbusOutcome::kException;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < kHeader) return 0;
    const ModbusRequest request{bytes[0], static_cast<uint8_t>(1 + bytes[1] % 4),
                                static_cast<uint16_t>(bytes[2] << 8 | bytes[3]),
                                static_cast<uint16_t>(bytes[4] << 8 | bytes[5])};
    const bool echo = (bytes[6] & kEchoFlag) != 0;
    const size_t piece = 1 + bytes[7] % kLongestPiece;
    const uint64_t pauseMs = bytes[8];
    std::vector<uint8_t> answer(bytes + kHeader, bytes + size);
    if ((bytes[6] & kCrcFlag) != 0) {
        const uint16_t crc = ModbusCrc(answer.data(), answer.size());
        answer.push_back(static_cast<uint8_t>(crc & 0xFF));
        answer.push_back(static_cast<uint8_t>(crc >> 8));
    }

    ModbusResult alone;
    alone.answer = answer;
    JudgeAnswer(request, alone);
    if (alone.outcome == ModbusOutcome::kValues) Require(alone.values.size() == request.count);
    if (Sound(alone))
        Require(answer.size() == PredictedAnswerLength(request, alone.outcome == ModbusOutcome::kException));

    VirtualClock clock;
    ScriptedLine line(clock);
    Require(line.Open("meter", 9600).ok());
    ModbusMaster master(line, clock, {});
    line.onWrite = [&](std::string_view sent) {
        uint64_t at = 1;
        if (echo) line.ArriveIn(at, sent);
        for (size_t i = 0; i < answer.size(); i += piece, at += pauseMs) {
            const size_t length = std::min(piece, answer.size() - i);
            line.ArriveIn(at, std::string_view(reinterpret_cast<const char*>(answer.data() + i), length));
        }
    };
    for (int round = 0; round < 2; ++round) {
        const uint64_t startedAt = clock.now;
        ModbusResult result;
        Require(master.Check(request, result).ok());
        Require(clock.now - startedAt < kLongestCheckMs);
        Require(result.request == RequestFrame(request));
        Require(result.answer.size() <= result.request.size() + PredictedAnswerLength(request, false));
        if (result.outcome == ModbusOutcome::kValues) Require(result.values.size() == request.count);
        const bool arrivesWhole = pauseMs < master.byteTimeoutMs && !answer.empty();
        if (Sound(alone) && arrivesWhole) Require(result.answer == answer && result.outcome == alone.outcome);
    }
    return 0;
}
