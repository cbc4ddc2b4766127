#include "device/ModbusMaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Texts.h"

namespace {

constexpr uint32_t kPollMs = 1;
constexpr uint32_t kQuietPollMs = 10;
constexpr uint32_t kQuietLimitMs = 2000;
constexpr uint32_t kWriteTimeoutMs = 1000;
// Above 19200 bit/s the protocol fixes the gap at 1.75 ms instead of 3.5 characters.
constexpr uint32_t kFixedGapAboveBaud = 19200;
constexpr double kFixedGapMs = 1.75;
constexpr double kGapCharacters = 3.5;
constexpr size_t kHeaderBytes = 3;  // slave, function, byte count (or exception code)
constexpr size_t kCrcBytes = 2;
constexpr size_t kExceptionLength = 5;
constexpr uint8_t kExceptionBit = 0x80;

size_t DataBytes(const ModbusRequest& request) {
    return ReadsBits(request.function) ? (request.count + 7u) / 8u : request.count * 2u;
}

bool BeginsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& start) {
    const size_t compared = std::min(bytes.size(), start.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared), start.begin());
}

// The length of an answer that begins at `offset` of `bytes`, as far as its
// function byte tells (a normal answer until it has come).
size_t AnswerLengthAt(const ModbusRequest& request, const std::vector<uint8_t>& bytes, size_t offset) {
    const bool exception = bytes.size() > offset + 1 && (bytes[offset + 1] & kExceptionBit) != 0;
    return PredictedAnswerLength(request, exception);
}

// The bytes still to come before the answer is complete: behind the echo as
// long as the bytes may be one.
size_t MissingBytes(const ModbusRequest& request, const std::vector<uint8_t>& frame,
                    const std::vector<uint8_t>& bytes) {
    const size_t offset = BeginsWith(bytes, frame) ? frame.size() : 0;
    const size_t complete = offset + AnswerLengthAt(request, bytes, offset);
    return bytes.size() >= complete ? 0 : complete - bytes.size();
}

bool IsSoundAnswer(const ModbusRequest& request, const std::vector<uint8_t>& bytes) {
    ModbusResult judged;
    judged.answer = bytes;
    JudgeAnswer(request, judged);
    return judged.outcome == ModbusOutcome::kValues || judged.outcome == ModbusOutcome::kException;
}

// The answer in `bytes`: the request before it dropped when it is followed
// by more, unless the whole is a sound answer by itself.
std::vector<uint8_t> WithoutEcho(const ModbusRequest& request, const std::vector<uint8_t>& frame,
                                 std::vector<uint8_t> bytes) {
    if (bytes.size() > frame.size() && BeginsWith(bytes, frame) && !IsSoundAnswer(request, bytes))
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(frame.size()));
    return bytes;
}

std::string Described(TextId what, unsigned got, unsigned expected) {
    return Text(TextId::kModbusWrongField, {Text(what), HexNumber(got), HexNumber(expected)});
}

}  // namespace

Result OpenMeterLine(SerialLine& line, const std::string& port, const MeterLine& settings) {
    if (Result opened = line.Open(port, settings.baud); !opened) return opened;
    if (Result framed = line.SetFrame(settings.frame); !framed) {
        line.Close();
        return framed;
    }
    return Result::Ok();
}

size_t PredictedAnswerLength(const ModbusRequest& request, bool exception) {
    return exception ? kExceptionLength : kHeaderBytes + DataBytes(request) + kCrcBytes;
}

ModbusMaster::ModbusMaster(SerialLine& line, Clock& clock, const MeterLine& settings,
                           const std::atomic<bool>* stop)
    : line(line), clock(clock), settings(settings), stop(stop) {}

uint32_t ModbusMaster::SilenceMs() const {
    const CharFrame& frame = settings.frame;
    const unsigned characterBits = 1u + frame.dataBits + (frame.parity == 'N' ? 0u : 1u) + frame.stopBits;
    const double gapMs = settings.baud > kFixedGapAboveBaud
                             ? kFixedGapMs
                             : kGapCharacters * characterBits * 1000.0 / settings.baud;
    return static_cast<uint32_t>(std::max(1.0, std::ceil(gapMs)));
}

Result ModbusMaster::Check(const ModbusRequest& request, ModbusResult& result) {
    result = ModbusResult{};
    if (Result reading = CheckReadRequest(request); !reading) return reading;
    result.request = RequestFrame(request);
    if (Result quiet = WaitForQuiet(); !quiet) return quiet;
    lineSettled = false;
    if (Result sent = Send(result.request); !sent) return sent;
    if (Result received = Receive(request, result); !received) return received;
    lineSettled = result.outcome == ModbusOutcome::kValues || result.outcome == ModbusOutcome::kException;
    return Result::Ok();
}

uint32_t ModbusMaster::QuietBeforeRequestMs() const {
    return lineSettled ? SilenceMs() : kUnsettledQuietMs;
}

// A request must follow a quiet line, or the meter takes it for the tail of
// whatever came before; and an answer that came too late for the request
// before must not be taken for this one's. Whatever arrives meanwhile is
// discarded; a line that never falls quiet gets the request after
// kQuietLimitMs.
Result ModbusMaster::WaitForQuiet() {
    const uint32_t quietMs = QuietBeforeRequestMs();
    const uint64_t start = clock.NowMs();
    uint64_t lastArrival = start;
    line.Purge(true, false);
    for (;;) {
        clock.SleepMs(std::min(quietMs, kQuietPollMs));
        if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
        if (Stopped()) return Result::Failure(Status::kStopped, Text(TextId::kModbusStopped));
        const uint64_t now = clock.NowMs();
        if (line.Waiting() > 0) {
            line.Purge(true, false);
            lastArrival = now;
        }
        if (now - lastArrival >= quietMs || now - start >= kQuietLimitMs) return Result::Ok();
    }
}

Result ModbusMaster::Send(const std::vector<uint8_t>& frame) {
    if (line.Write(frame.data(), frame.size(), kWriteTimeoutMs) == frame.size()) return Result::Ok();
    if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
    return Result::Failure(Status::kFailed, Text(TextId::kModbusNotSent));
}

// Collects the answer. An RS-485 adapter that hears its own transmitter gives
// the request back first, but an answer may also begin as its request does
// (registers from 0x0400 read two at a time: "01 03 04 ..."), and a coil
// answer can be its request byte for byte. So bytes that begin with the
// request are an echo only when an answer of its own follows:
//
//   bytes that part from the request    the answer, complete at its predicted length
//   request, answer                     complete at both lengths; the request is the echo
//   request alone, then a quiet line    the answer if it reads as one, else the echo:
//                                       the meter may still answer
//
// Only the bytes an answer can still need are read: what a babbling line
// sends beyond them stays there for the next request's wait to discard.
Result ModbusMaster::Receive(const ModbusRequest& request, ModbusResult& result) {
    const uint64_t sentAt = clock.NowMs();
    uint64_t lastByteAt = sentAt;
    std::vector<uint8_t> bytes;
    for (;;) {
        const size_t missing = MissingBytes(request, result.request, bytes);
        if (missing == 0) break;
        if (const size_t waiting = line.Waiting(); waiting > 0) {
            const size_t had = bytes.size();
            bytes.resize(had + std::min(waiting, missing));
            bytes.resize(had + line.Read(bytes.data() + had, bytes.size() - had));
            if (bytes.size() > had) {
                lastByteAt = clock.NowMs();
                continue;
            }
        }
        if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
        if (Stopped()) return Result::Failure(Status::kStopped, Text(TextId::kModbusStopped));
        const uint64_t now = clock.NowMs();
        if (!bytes.empty() && now - lastByteAt >= byteTimeoutMs) {
            if (bytes != result.request || IsSoundAnswer(request, bytes)) break;
            bytes.clear();  // the echo alone: the answer may still come
        }
        if (bytes.empty() && now - sentAt >= answerTimeoutMs) break;
        clock.SleepMs(kPollMs);
    }
    result.ms = lastByteAt - sentAt;
    result.answer = WithoutEcho(request, result.request, std::move(bytes));
    if (result.answer.empty()) {
        result.ms = clock.NowMs() - sentAt;
        result.outcome = ModbusOutcome::kNoAnswer;
        result.text = Text(TextId::kModbusNoAnswer);
        return Result::Ok();
    }
    JudgeAnswer(request, result);
    return Result::Ok();
}

void JudgeAnswer(const ModbusRequest& request, ModbusResult& result) {
    const std::vector<uint8_t>& a = result.answer;
    const bool exception = a.size() >= 2 && (a[1] & kExceptionBit) != 0;
    const size_t expected = PredictedAnswerLength(request, exception);
    result.outcome = ModbusOutcome::kDamaged;
    if (a.size() != expected) {
        result.text = Text(TextId::kModbusWrongLength, {std::to_string(a.size()), std::to_string(expected)});
        return;
    }
    const uint16_t crc = static_cast<uint16_t>(a[a.size() - 1] << 8 | a[a.size() - 2]);
    if (ModbusCrc(a.data(), a.size() - kCrcBytes) != crc) {
        result.text = Text(TextId::kModbusBadCrc);
        return;
    }
    if (a[0] != request.slave) {
        result.text = Described(TextId::kModbusSlaveField, a[0], request.slave);
        return;
    }
    if ((a[1] & ~kExceptionBit) != request.function) {
        result.text = Described(TextId::kModbusFunctionField, a[1], request.function);
        return;
    }
    if (exception) {
        result.outcome = ModbusOutcome::kException;
        result.exceptionCode = a[2];
        result.text = ModbusExceptionName(a[2]);
        return;
    }
    if (a[2] != DataBytes(request)) {
        result.text =
            Described(TextId::kModbusByteCountField, a[2], static_cast<unsigned>(DataBytes(request)));
        return;
    }
    result.outcome = ModbusOutcome::kValues;
    const uint8_t* data = a.data() + kHeaderBytes;
    for (unsigned i = 0; i < request.count; ++i) {
        result.values.push_back(ReadsBits(request.function)
                                    ? static_cast<uint16_t>((data[i / 8] >> (i % 8)) & 1u)
                                    : static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
    }
}

std::string OutcomeText(const ModbusResult& result) {
    switch (result.outcome) {
        case ModbusOutcome::kValues:
            return "";
        case ModbusOutcome::kException:
            return Text(TextId::kModbusException, {HexNumber(result.exceptionCode), result.text});
        case ModbusOutcome::kNoAnswer:
            return Text(TextId::kModbusNoAnswer);
        case ModbusOutcome::kDamaged:
            return Text(TextId::kModbusDamaged, {result.text});
    }
    return "";
}
