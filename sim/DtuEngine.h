#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "sim/CommandLine.h"
#include "sim/DtuCommands.h"
#include "sim/ParamStore.h"
#include "sim/SimBehaviour.h"
#include "sim/StartupReport.h"

// The simulated DTU without its terminal: bytes in, timed bytes out.
//
//   PC                                  engine
//   0xAA 0xAA 0xAA ...  (booting)  -->  counts them
//                                  <--  [noise] "+++"          -> configuration mode
//   "AT$UART?\r\n"                 -->  "RX AT$UART?" trace
//                                  <--  "+UART:9600,8,0,1,0\r\n"  (after the faults)
//   "AT$RESTART=1#\r\n"            -->  no answer, booting again
//                                  <--  with "DBGMODE" 1: the start-up report,
//                                       then heartbeats (StartupReport.h)
//
// Time is whatever the caller passes in, in microseconds (real time in the
// terminal loop, made-up time in tests). Not thread-safe.
class DtuEngine {
public:
    enum class State { Booting, ConfigMode };

    static constexpr uint64_t kNoOutput = std::numeric_limits<uint64_t>::max();

    // `trace` receives one line (no line end) per received command ("RX ...")
    // and, with traceAa, per 0xAA ("AA <us>"), and with traceSpeed per change
    // of the line speed seen when bytes arrive ("SPEED <baud>").
    DtuEngine(const SimBehaviour& behaviour, ParamStore& store,
              std::function<void(const std::string&)> trace = {});

    void Receive(const uint8_t* data, size_t length, uint64_t nowUs);

    // The speed the PC set on the line (bits per second; 0 = unknown). Used
    // for pacing answers that are scheduled from now on.
    void SetLineSpeed(uint32_t baud);

    // When the next byte is due (an answer's, or the start-up report's), or kNoOutput.
    uint64_t NextOutputUs() const;
    // The bytes due at `nowUs`, in order; removes them from the queue.
    std::string TakeOutput(uint64_t nowUs);
    // An answer is still on its way (the start-up report does not count).
    bool OutputPending() const { return !output.empty(); }

    State CurrentState() const { return state; }
    // Command lines received (empty lines not counted).
    uint64_t CommandsReceived() const { return commandsReceived; }

private:
    // Bytes that go out together from `startUs`; paced chunks one byte per
    // byte time (10 bits at `baud`), each byte due once it is fully sent.
    struct Chunk {
        uint64_t startUs;
        std::string bytes;
        uint32_t baud;  // 0: all at once
        size_t sent = 0;
    };

    void OnHandshakeByte(uint64_t nowUs);
    void OnLine(uint64_t nowUs);
    std::string AnswerTo(const CommandLine& command, uint64_t nowUs);
    void Schedule(const std::string& bytes, uint64_t startUs, bool inPieces);
    uint64_t ChunkEndUs(const Chunk& chunk) const;
    uint64_t ByteDueUs(const Chunk& chunk, size_t index) const;

    const SimBehaviour& behaviour;
    ParamStore& store;
    DtuCommands commands;
    StartupReport report;
    std::function<void(const std::string&)> trace;

    State state = State::Booting;
    uint32_t handshakeBytes = 0;
    uint64_t lastHandshakeAnswerUs = 0;
    bool handshakeAnswered = false;

    std::string line;
    bool lineTooLong = false;
    uint64_t commandsReceived = 0;
    std::map<std::string, uint32_t> timesSeen;  // for answerFrom: "Q:NAME" / "S:NAME"

    uint32_t lineBaud = 0;
    bool speedTraced = false;
    std::deque<Chunk> output;
};
