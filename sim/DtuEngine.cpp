#include "sim/DtuEngine.h"

#include <algorithm>

namespace {

constexpr uint8_t kHandshakeByte = 0xAA;
constexpr char kHandshakeAnswer[] = "+++";
// After "+++" the PC may still have one or two 0xAA on their way (it sends one
// every 10 ms until it has read the answer); they belong to the handshake just
// answered, not to a new one.
constexpr uint64_t kHandshakeSettleUs = 30'000;
// What a booting DTU prints on its serial port (no '+', no zero byte).
constexpr char kBootNoise[] = "\r\nDTU BOOT V1.0 .... ";

constexpr size_t kMaxLineBytes = 1024;  // a longer line is kept this far and refused
constexpr char kGarbage[] = "~?!&%$\xFE\xFD\r\n";
constexpr char kNotReadyAnswer[] = "OK\r\n";  // what a query gets before its K-th time
constexpr char kOk[] = "OK\r\n";
constexpr char kBusyAnswer[] = "BUSY\r\n";

constexpr size_t kSplitPieceBytes = 8;
constexpr uint64_t kSplitPauseUs = 30'000;
constexpr uint64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr uint64_t kUsPerSecond = 1'000'000;

}  // namespace

DtuEngine::DtuEngine(const SimBehaviour& behaviour, ParamStore& store,
                     std::function<void(const std::string&)> trace)
    : behaviour(behaviour), store(store), commands(store), trace(std::move(trace)) {}

void DtuEngine::SetLineSpeed(uint32_t baud) {
    if (behaviour.traceSpeed && trace && (!speedTraced || baud != lineBaud))
        trace("SPEED " + std::to_string(baud));
    speedTraced = true;
    lineBaud = baud;
}

void DtuEngine::Receive(const uint8_t* data, size_t length, uint64_t nowUs) {
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = data[i];
        // 0xAA is a valid GBK lead byte, so it is handshake filler only
        // where no command line has begun.
        if (line.empty() && !lineTooLong && byte == kHandshakeByte) {
            OnHandshakeByte(nowUs);
        } else if (byte == '\n') {
            OnLine(nowUs);
        } else if (line.size() < kMaxLineBytes) {
            line += static_cast<char>(byte);
        } else {
            lineTooLong = true;
        }
    }
}

void DtuEngine::OnHandshakeByte(uint64_t nowUs) {
    if (behaviour.traceAa && trace) trace("AA " + std::to_string(nowUs));
    if (behaviour.noHandshake) return;
    if (state == State::ConfigMode && behaviour.strictBoot) return;
    if (handshakeAnswered && nowUs - lastHandshakeAnswerUs < kHandshakeSettleUs) return;
    if (++handshakeBytes < behaviour.bootAa) return;

    std::string answer;
    for (uint32_t i = 0; i < behaviour.handshakeNoise; ++i) answer += kBootNoise[i % (sizeof kBootNoise - 1)];
    answer += kHandshakeAnswer;
    Schedule(answer, nowUs, false);
    // A device in configuration mode reports nothing: it would garble the answers.
    report.Stop();
    state = State::ConfigMode;
    handshakeBytes = 0;
    handshakeAnswered = true;
    lastHandshakeAnswerUs = nowUs;
}

void DtuEngine::OnLine(uint64_t nowUs) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool tooLong = lineTooLong;
    const std::string received = std::move(line);
    line.clear();
    lineTooLong = false;
    if (received.empty() && !tooLong) return;

    ++commandsReceived;
    handshakeBytes = 0;
    // The PC collects an answer for a while: a report line then would be taken for part of it.
    report.Stop();
    if (trace) trace("RX " + received);

    CommandLine command;
    if (tooLong) {
        command.kind = CommandLine::Kind::Malformed;
    } else {
        command = ParseCommandLine(received);
    }
    std::string answer = AnswerTo(command, nowUs);
    if (answer.empty() || behaviour.silent) return;
    if (behaviour.garbage) answer = kGarbage;
    uint64_t lateMs = behaviour.lateMs;
    if (const auto late = behaviour.lateAnswers.find(command.name); late != behaviour.lateAnswers.end())
        lateMs += late->second;
    Schedule(answer, nowUs + lateMs * 1000, behaviour.split);
}

// The answer after the faults that decide what is said; empty for none.
std::string DtuEngine::AnswerTo(const CommandLine& command, uint64_t nowUs) {
    if (behaviour.errorNames.count(command.name) > 0) return ErrorAnswer(kErrorRefused);
    if (command.kind == CommandLine::Kind::Setting && behaviour.ignoredNames.count(command.name) > 0)
        return kOk;

    const bool lineAnswer = DtuCommands::AnswersWithLine(command);
    if (!lineAnswer && behaviour.busyNames.count(command.name) > 0) return kBusyAnswer;
    const auto from = behaviour.answerFrom.find(command.name);
    if (from != behaviour.answerFrom.end()) {
        const uint32_t seen = ++timesSeen[(lineAnswer ? "Q:" : "S:") + command.name];
        if (seen < from->second) return lineAnswer ? kNotReadyAnswer : "";
    }

    CommandOutcome outcome = commands.Execute(command);
    switch (outcome.action) {
        case CommandOutcome::Action::NoAnswer:
            return "";
        case CommandOutcome::Action::Restart:
            // A restarting device drops whatever it was still sending.
            state = State::Booting;
            handshakeBytes = 0;
            handshakeAnswered = false;
            output.clear();
            report.Start(store, nowUs);
            return "";
        case CommandOutcome::Action::Answer:
            break;
    }
    std::string& answer = outcome.answer;
    if (command.name == "READMDBCMD" && answer.front() == '+') {
        const uint32_t index = static_cast<uint32_t>(std::stoul(command.value));
        // The hexadecimal field cut short and the preamble missing.
        if (behaviour.badCollectReads.count(index) > 0)
            answer = "+READMDBCMD:" + command.value + ",0103,0\r\n";
    }
    if (behaviour.okAfterQuery && answer.front() == '+') answer += kOk;
    if (behaviour.lineFeedOnly) {
        for (size_t at = answer.find("\r\n"); at != std::string::npos; at = answer.find("\r\n", at))
            answer.erase(at, 1);
    }
    return answer;
}

void DtuEngine::Schedule(const std::string& bytes, uint64_t startUs, bool inPieces) {
    if (!output.empty()) startUs = std::max(startUs, ChunkEndUs(output.back()));
    const uint32_t baud = behaviour.pace ? lineBaud : 0;
    const size_t pieceBytes = inPieces ? kSplitPieceBytes : bytes.size();
    for (size_t offset = 0; offset < bytes.size(); offset += pieceBytes) {
        output.push_back(Chunk{startUs, bytes.substr(offset, pieceBytes), baud});
        startUs = ChunkEndUs(output.back()) + kSplitPauseUs;
    }
}

uint64_t DtuEngine::ByteDueUs(const Chunk& chunk, size_t index) const {
    if (chunk.baud == 0) return chunk.startUs;
    const uint64_t bits = (index + 1) * kBitsPerByte;
    return chunk.startUs + (bits * kUsPerSecond + chunk.baud - 1) / chunk.baud;
}

uint64_t DtuEngine::ChunkEndUs(const Chunk& chunk) const {
    return chunk.bytes.empty() ? chunk.startUs : ByteDueUs(chunk, chunk.bytes.size() - 1);
}

uint64_t DtuEngine::NextOutputUs() const {
    const uint64_t answerUs = output.empty() ? kNoOutput : ByteDueUs(output.front(), output.front().sent);
    static_assert(StartupReport::kNever == kNoOutput);
    return std::min(answerUs, report.NextUs());
}

std::string DtuEngine::TakeOutput(uint64_t nowUs) {
    std::string due;
    while (!output.empty()) {
        Chunk& chunk = output.front();
        while (chunk.sent < chunk.bytes.size() && ByteDueUs(chunk, chunk.sent) <= nowUs) {
            due += chunk.bytes[chunk.sent++];
        }
        if (chunk.sent < chunk.bytes.size()) break;
        output.pop_front();
    }
    return due + report.Take(nowUs);
}
