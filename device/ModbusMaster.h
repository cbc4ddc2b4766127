#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "device/ModbusRequest.h"
#include "platform/Result.h"
#include "platform/SerialLine.h"

class Clock;

// The meter's line as the DTU drives it: speed and character frame.
struct MeterLine {
    uint32_t baud = 9600;
    CharFrame frame;
};

// Opens `port` on `line` at the meter's speed and frame. kRefused for a frame
// the line cannot make; other failures say why as DescribeOpenFailure does.
Result OpenMeterLine(SerialLine& line, const std::string& port, const MeterLine& settings);

// How one request ended.
enum class ModbusOutcome {
    kValues,     // a normal answer: `values` holds them
    kException,  // the meter refused: `exceptionCode`
    kNoAnswer,   // nothing came within the answer time-out
    kDamaged,    // something came, but not a sound answer: `text` says what
};

struct ModbusResult {
    ModbusOutcome outcome = ModbusOutcome::kNoAnswer;
    // Registers (functions 03, 04), or bits as 0 and 1 (01, 02), `count` of them.
    std::vector<uint16_t> values;
    uint8_t exceptionCode = 0;
    std::string text;              // the exception's name, or what is wrong with the answer
    std::vector<uint8_t> request;  // the frame sent
    std::vector<uint8_t> answer;   // the bytes received, the adapter's echo left out
    uint64_t ms = 0;               // from the request sent to the answer's end or the time-out
};

// A Modbus RTU master on a serial line, for checking a meter as the DTU polls
// it: one read request at a time, every wait on the clock.
//
//   PC:    .. quiet line .. request ────────────────────────────▶
//   line:                    [echo of the request]  answer ... CRC
//                            ◀── first byte within answerTimeoutMs ──▶
//                                                   ◀▶ each next within byteTimeoutMs
//
// Before each request the line must have been quiet for QuietBeforeRequestMs():
// 3.5 characters while the meter's answers are sound, kUnsettledQuietMs after
// a request that got none (no answer, a damaged one), so that an answer that
// comes late is discarded instead of taken for the next request's.
// The answer's length is predicted from the request (5 bytes for an exception);
// it ends when that many bytes arrived or the line fell silent for a byte time-out.
// Not thread-safe; `stop` (may be null) is read from any thread.
class ModbusMaster {
public:
    static constexpr uint32_t kDefaultAnswerTimeoutMs = 1000;
    // Generous for a USB adapter's latency timer or a network port; only a
    // short answer ever waits for it in full.
    static constexpr uint32_t kDefaultByteTimeoutMs = 200;
    // As long as the DTU's own commands wait after a missing answer.
    static constexpr uint32_t kUnsettledQuietMs = 500;

    ModbusMaster(SerialLine& line, Clock& clock, const MeterLine& settings,
                 const std::atomic<bool>* stop = nullptr);

    uint32_t answerTimeoutMs = kDefaultAnswerTimeoutMs;
    uint32_t byteTimeoutMs = kDefaultByteTimeoutMs;

    // Sends `request` and collects its answer into `result`. Ok whatever the
    // meter did; kRefused (nothing sent) for a function other than 01 to 04,
    // kDeviceGone or kFailed when the line failed, kStopped when `stop` was set.
    Result Check(const ModbusRequest& request, ModbusResult& result);

    // 3.5 character times on this line, in whole milliseconds (at least 1).
    uint32_t SilenceMs() const;
    // How long the line must be quiet before the next request.
    uint32_t QuietBeforeRequestMs() const;

private:
    Result WaitForQuiet();
    Result Send(const std::vector<uint8_t>& frame);
    Result Receive(const ModbusRequest& request, ModbusResult& result);
    bool Stopped() const { return stop != nullptr && stop->load(); }

    SerialLine& line;
    Clock& clock;
    MeterLine settings;
    const std::atomic<bool>* stop;
    // True while every request so far got a sound answer (a fresh line, just
    // opened and purged, is settled too).
    bool lineSettled = true;
};

// The answer length `request` predicts: 5 bytes of header and CRC around the
// data, 5 in all for an exception.
size_t PredictedAnswerLength(const ModbusRequest& request, bool exception);

// What a result other than values means, in words: "异常 02 非法数据地址",
// "无应答", "应答错误 CRC错误"; "" for values.
std::string OutcomeText(const ModbusResult& result);

// Fills outcome, values, exception code and text from a complete `answer` to `request`.
void JudgeAnswer(const ModbusRequest& request, ModbusResult& result);
