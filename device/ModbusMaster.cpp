#include "device/ModbusMaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Texts.h"

namespace {

constexpr uint32_t kPollMs = 1;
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
    if (Result quiet = WaitForSilence(); !quiet) return quiet;
    if (Result sent = Send(result.request); !sent) return sent;
    return Receive(request, result);
}

// A request must follow 3.5 quiet characters, or the meter takes it for the
// tail of whatever came before. Late bytes of an earlier answer are dropped
// here; a line that never falls quiet gets the request after one answer time-out.
Result ModbusMaster::WaitForSilence() {
    const uint64_t giveUpAt = clock.NowMs() + answerTimeoutMs;
    for (;;) {
        line.Purge(true, false);
        clock.SleepMs(SilenceMs());
        if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
        if (Stopped()) return Result::Failure(Status::kStopped, Text(TextId::kModbusStopped));
        if (line.Waiting() == 0 || clock.NowMs() >= giveUpAt) return Result::Ok();
    }
}

Result ModbusMaster::Send(const std::vector<uint8_t>& frame) {
    if (line.Write(frame.data(), frame.size(), kWriteTimeoutMs) == frame.size()) return Result::Ok();
    if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
    return Result::Failure(Status::kFailed, Text(TextId::kModbusNotSent));
}

// Collects the answer. An RS-485 adapter that hears its own transmitter gives
// the request back first: bytes that repeat the request from its start are held
// until they differ from it (the answer) or make up all of it (the echo, dropped).
Result ModbusMaster::Receive(const ModbusRequest& request, ModbusResult& result) {
    const uint64_t sentAt = clock.NowMs();
    uint64_t lastByteAt = sentAt;
    std::vector<uint8_t> bytes;
    bool echoPossible = true;
    for (;;) {
        const size_t waiting = line.Waiting();
        if (waiting > 0) {
            const size_t had = bytes.size();
            bytes.resize(had + waiting);
            bytes.resize(had + line.Read(bytes.data() + had, waiting));
            lastByteAt = clock.NowMs();
        }
        if (echoPossible && !bytes.empty()) {
            const size_t compared = std::min(bytes.size(), result.request.size());
            if (!std::equal(bytes.begin(), bytes.begin() + compared, result.request.begin())) {
                echoPossible = false;
            } else if (compared == result.request.size()) {
                bytes.erase(bytes.begin(), bytes.begin() + compared);
                echoPossible = false;
            }
        }
        const bool exception = bytes.size() >= 2 && (bytes[1] & kExceptionBit) != 0;
        const bool started = !bytes.empty() && !echoPossible;
        const uint64_t now = clock.NowMs();
        if (started && bytes.size() >= PredictedAnswerLength(request, exception)) break;
        if (line.DeviceGone()) return Result::Failure(Status::kDeviceGone, Text(TextId::kModbusPortGone));
        if (Stopped()) return Result::Failure(Status::kStopped, Text(TextId::kModbusStopped));
        if (!bytes.empty() && now - lastByteAt >= byteTimeoutMs) break;
        if (bytes.empty() && now - sentAt >= answerTimeoutMs) break;
        clock.SleepMs(kPollMs);
    }
    result.ms = lastByteAt - sentAt;
    result.answer = std::move(bytes);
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
