/*
 * Tests a Modbus RTU master that reads a meter over a scripted serial line in virtual time. Twelve
 * hex digits are parsed into a ModbusRequest for a reading function, framed with a CRC sent low
 * byte first, and sent by ModbusMaster::Check, which fills a ModbusResult with the outcome,
 * decoded values, raw request and answer bytes, delay and text. MasterRig makes the scripted meter
 * answer every write after a set delay through the line's onWrite hook. The tests cover answer
 * validation, the byte and answer time-outs, echo removal, the quiet gap before each request and
 * its length per baud and frame, refused writing functions, unplugging and stopping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ModbusMaster.h"
#include "tests/support/ScriptedLine.h"
#include "tests/support/VirtualClock.h"

namespace {

// Turns raw bytes into a std::string so they compare directly with line.written and with built
// answers.
std::string Bytes(std::vector<uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// `body` with its CRC appended, as a meter sends it.
std::string WithCrc(std::vector<uint8_t> body) {
    // The CRC is appended low byte first, the same order the request frames use.
    const uint16_t crc = ModbusCrc(body.data(), body.size());
    body.push_back(static_cast<uint8_t>(crc & 0xFF));
    body.push_back(static_cast<uint8_t>(crc >> 8));
    return Bytes(body);
}

ModbusRequest Request(const char* hex) {
    ModbusRequest request;
    // A failed parse is reported, but the default request is still returned so the test can go on.
    EXPECT_TRUE(ParseModbusCommand(hex, request)) << hex;
    return request;
}

// A frame is the six command bytes followed by the two CRC bytes, low byte first; lower-case hex
// digits are accepted as well.
TEST(ModbusRequestTest, FramesCarryTheCommandAndItsCrcLowByteFirst) {
    const struct {
        const char* command;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"010300000001", {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}},
        {"0103000A0002", {0x01, 0x03, 0x00, 0x0A, 0x00, 0x02, 0xE4, 0x09}},
        {"1104006b0003", {0x11, 0x04, 0x00, 0x6B, 0x00, 0x03, 0xC3, 0x47}},
    };
    for (const auto& c : cases) EXPECT_EQ(RequestFrame(Request(c.command)), c.frame) << c.command;
}

// Each field is read big-endian from its digits, and ModbusCommandText writes them back as
// upper-case hex.
TEST(ModbusRequestTest, ParsesTwelveHexDigitsOfAReadingFunction) {
    ModbusRequest request;
    ASSERT_TRUE(ParseModbusCommand("FE02ABCD0100", request));
    EXPECT_EQ(request.slave, 0xFE);
    EXPECT_EQ(request.function, 0x02);
    EXPECT_EQ(request.start, 0xABCD);
    EXPECT_EQ(request.count, 0x0100);
    EXPECT_EQ(ModbusCommandText(request), "FE02ABCD0100");
}

// Refused inputs: empty, 11 or 13 digits, a non-hex digit, a space, and functions 05, 06, 0F, 10,
// 00 and 83.
TEST(ModbusRequestTest, RefusesTextThatIsNotAReadCommand) {
    for (const char* text :
         {"", "0103000A000", "0103000A00020", "0103000A000G", "01 03000A0002", "0105000A0002", "0106000A0002",
          "010F000A0002", "0110000A0002", "0100000A0002", "0183000A0002"}) {
        // The request is preset to other values so the test can show that a refused parse leaves
        // it untouched.
        ModbusRequest request{9, 3, 9, 9};
        const Result parsed = ParseModbusCommand(text, request);
        EXPECT_EQ(parsed.status(), Status::kRefused) << '"' << text << '"';
        EXPECT_EQ(request.slave, 9) << "left as it was: " << text;
    }
}

// Codes 1 to 4 and 0x0B each have their own name; any other code, here 0x7F, gets the generic one.
TEST(ModbusRequestTest, NamesTheExceptions) {
    EXPECT_EQ(ModbusExceptionName(1), "非法功能");
    EXPECT_EQ(ModbusExceptionName(2), "非法数据地址");
    EXPECT_EQ(ModbusExceptionName(3), "非法数据值");
    EXPECT_EQ(ModbusExceptionName(4), "从站设备故障");
    EXPECT_EQ(ModbusExceptionName(0x0B), "网关目标设备响应失败");
    EXPECT_EQ(ModbusExceptionName(0x7F), "未知异常");
}

struct MasterRig {
    // Members are built in declaration order, clock then line then master, so the master's
    // references are valid; the line is opened in the body, after the master exists.
    explicit MasterRig(MeterLine settings = {}) : master(line, clock, settings) {
        EXPECT_TRUE(line.Open("meter", settings.baud).ok());
    }
    // The meter answers each request `afterMs` after it.
    void Answer(std::string answer, uint64_t afterMs = 5) {
        // onWrite fires on every write, so each request gets its own copy of the answer, captured
        // by value.
        line.onWrite = [this, answer, afterMs](std::string_view) { line.ArriveIn(afterMs, answer); };
    }
    ModbusResult Check(const char* command) {
        ModbusResult result;
        EXPECT_TRUE(master.Check(Request(command), result)) << command;
        return result;
    }

    VirtualClock clock;
    ScriptedLine line{clock};
    ModbusMaster master;
};

// Register answers carry a byte count followed by big-endian 16-bit values. Bit answers yield one
// value per bit, low bit first: 0xCD = 11001101 gives 1,0,1,1,0,0,1,1, and 0x01 supplies the last
// two of the ten bits asked, 1,0.
TEST(ModbusMasterTest, ReadsRegistersAndBits) {
    const struct {
        const char* command;
        std::vector<uint8_t> answer;
        std::vector<uint16_t> values;
    } cases[] = {
        {"0103000A0002", {0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE}, {0x1234, 0xFFFE}},
        {"070400000001", {0x07, 0x04, 0x02, 0x00, 0x2A}, {42}},
        // Bits come low bit first, a byte per eight.
        {"01010013000A", {0x01, 0x01, 0x02, 0xCD, 0x01}, {1, 0, 1, 1, 0, 0, 1, 1, 1, 0}},
        {"010200000003", {0x01, 0x02, 0x01, 0x05}, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        MasterRig rig;
        rig.Answer(WithCrc(c.answer));
        const ModbusResult result = rig.Check(c.command);
        EXPECT_EQ(result.outcome, ModbusOutcome::kValues) << c.command << ": " << result.text;
        EXPECT_EQ(result.values, c.values) << c.command;
        EXPECT_EQ(Bytes(result.request), rig.line.written) << c.command;
        EXPECT_EQ(Bytes(result.answer), WithCrc(c.answer)) << c.command;
        // ms is the answer's delay after the request, here 5 from Answer's default.
        EXPECT_EQ(result.ms, 5u) << c.command;
    }
}

TEST(ModbusMasterTest, ReportsAnExceptionByCodeAndName) {
    MasterRig rig;
    // An exception answer sets the function's high bit (0x83 for 0x03) and carries one code byte,
    // whose name becomes the text.
    rig.Answer(WithCrc({0x01, 0x83, 0x02}));
    const ModbusResult result = rig.Check("0103FFF00002");
    EXPECT_EQ(result.outcome, ModbusOutcome::kException);
    EXPECT_EQ(result.exceptionCode, 2);
    EXPECT_EQ(result.text, "非法数据地址");
}

TEST(ModbusMasterTest, ReportsDamagedAnswers) {
    std::string flipped = WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE});
    // Byte 4 lies inside the data, so only the CRC check can catch the flip.
    flipped[4] ^= 0x10;
    const struct {
        const char* name;
        std::string answer;
        const char* text;
    } cases[] = {
        {"a flipped bit", flipped, "CRC错误"},
        {"a flipped bit in the CRC",
         WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE}).substr(0, 8) + '\x01', "CRC错误"},
        {"another slave", WithCrc({0x02, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE}), "从站地址 02, 应为 01"},
        {"another slave's exception", WithCrc({0x02, 0x83, 0x02}), "从站地址 02, 应为 01"},
        {"a short answer", WithCrc({0x01, 0x03, 0x02, 0x12, 0x34}), "长度错误: 7 字节, 应为 9"},
        {"a cut-off answer", WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE}).substr(0, 6),
         "长度错误: 6 字节, 应为 9"},
        {"another function", WithCrc({0x01, 0x04, 0x04, 0x12, 0x34, 0xFF, 0xFE}), "功能码 04, 应为 03"},
        {"a wrong byte count", WithCrc({0x01, 0x03, 0x03, 0x12, 0x34, 0xFF, 0xFE}), "字节数 03, 应为 04"},
    };
    // Two registers need 3 + 2 × 2 + 2 = 9 bytes. The 5-byte exception from another slave is
    // reported as a slave mismatch, not a length error, so the slave is checked before the length.
    for (const auto& c : cases) {
        MasterRig rig;
        rig.Answer(c.answer);
        const ModbusResult result = rig.Check("0103000A0002");
        EXPECT_EQ(result.outcome, ModbusOutcome::kDamaged) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
        // Damaged answers are still returned as received, and no values are decoded from them.
        EXPECT_EQ(Bytes(result.answer), c.answer) << c.name;
        EXPECT_TRUE(result.values.empty()) << c.name;
    }
}

TEST(ModbusMasterTest, AnAnswerCutShortEndsAfterTheByteTimeout) {
    MasterRig rig;
    rig.master.byteTimeoutMs = 50;
    // Only 4 of the 9 bytes arrive, 10 ms after the request. The master gives up 50 ms after the
    // last byte, so the time elapsed is the quiet gap before sending plus 10 plus 50, and ms
    // records 10, the time of the last byte.
    rig.Answer(WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE}).substr(0, 4), 10);
    const uint64_t before = rig.clock.now;
    const ModbusResult result = rig.Check("0103000A0002");
    EXPECT_EQ(result.outcome, ModbusOutcome::kDamaged);
    EXPECT_EQ(result.ms, 10u) << "the time of the last byte";
    EXPECT_EQ(rig.clock.now - before, rig.master.SilenceMs() + 10 + 50);
}

TEST(ModbusMasterTest, ABytePauseShorterThanTheByteTimeoutKeepsTheAnswerWhole) {
    MasterRig rig;
    rig.master.byteTimeoutMs = 50;
    const std::string answer = WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xFF, 0xFE});
    // A 49 ms pause is under the 50 ms byte time-out, so the two pieces join into one answer, and
    // ms is 52, when the last piece came.
    rig.line.onWrite = [&](std::string_view) {
        rig.line.ArriveIn(3, answer.substr(0, 4));
        rig.line.ArriveIn(3 + 49, answer.substr(4));
    };
    const ModbusResult result = rig.Check("0103000A0002");
    EXPECT_EQ(result.outcome, ModbusOutcome::kValues) << result.text;
    EXPECT_EQ(result.ms, 52u);
}

TEST(ModbusMasterTest, NoAnswerWithinTheAnswerTimeout) {
    const struct {
        uint32_t timeoutMs;
        uint64_t answerAfterMs;
        ModbusOutcome outcome;
    } cases[] = {
        {ModbusMaster::kDefaultAnswerTimeoutMs, 999, ModbusOutcome::kValues},
        {ModbusMaster::kDefaultAnswerTimeoutMs, 1001, ModbusOutcome::kNoAnswer},
        {300, 299, ModbusOutcome::kValues},
        {300, 301, ModbusOutcome::kNoAnswer},
    };
    // The answer time-out is counted from the request: an answer just inside it (999 ms of the
    // default, 299 of 300) is taken and one just past it is not. With no answer, ms equals the
    // time-out and no bytes are kept.
    for (const auto& c : cases) {
        MasterRig rig;
        rig.master.answerTimeoutMs = c.timeoutMs;
        rig.Answer(WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}), c.answerAfterMs);
        const ModbusResult result = rig.Check("010300000001");
        EXPECT_EQ(result.outcome, c.outcome) << c.timeoutMs << " ms, answer after " << c.answerAfterMs;
        if (c.outcome == ModbusOutcome::kNoAnswer) {
            EXPECT_EQ(result.ms, c.timeoutMs);
            EXPECT_TRUE(result.answer.empty());
            EXPECT_EQ(result.text, "无应答");
        }
    }
}

TEST(ModbusMasterTest, DropsTheAdaptersEcho) {
    const std::string answer = WithCrc({0x01, 0x03, 0x02, 0x00, 0x07});
    MasterRig rig;
    // The adapter returns the request 1 ms after the write and the meter answers at 6 ms. The echo
    // is dropped, and only the meter's bytes make up the answer.
    rig.line.onWrite = [&](std::string_view request) {
        rig.line.ArriveIn(1, request);
        rig.line.ArriveIn(6, answer);
    };
    const ModbusResult result = rig.Check("010300000001");
    EXPECT_EQ(result.outcome, ModbusOutcome::kValues) << result.text;
    EXPECT_EQ(Bytes(result.answer), answer);
    EXPECT_EQ(result.values, std::vector<uint16_t>{7});
}

// An answer may begin as its request does: registers from 0x0400 read two at
// a time answer "01 03 04" like the request's first three bytes, and with the
// values 0 and 0x02C5 its first 8 bytes are the request. A coil answer can be
// the request byte for byte. Only the whole request followed by an answer of
// its own is an echo.
TEST(ModbusMasterTest, TakesAnEchoOnlyWhenAnAnswerOfItsOwnFollows) {
    const std::string likeItsRequest = WithCrc({0x01, 0x03, 0x04, 0x00, 0x00, 0x02, 0xC5});
    const std::string sameAsItsRequest = WithCrc({0x01, 0x01, 0x03, 0x5A, 0x00, 0x18});
    const std::vector<uint16_t> likeValues = {0x0000, 0x02C5};
    // 0x5A = 01011010 read low bit first gives 0,1,0,1,1,0,1,0, 0x00 gives eight zeros, and 0x18
    // sets bits 3 and 4 of the last byte: 24 bits, as the request's count 0x18 asks.
    const std::vector<uint16_t> sameBits = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0,  //
                                            0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    // These asserts prove the premise: one answer starts with the whole request frame and the
    // other equals it, so comparing bytes alone cannot tell an echo from an answer.
    ASSERT_EQ(likeItsRequest.substr(0, 8), Bytes(RequestFrame(Request("010304000002"))));
    ASSERT_EQ(sameAsItsRequest, Bytes(RequestFrame(Request("0101035A0018"))));
    const struct {
        const char* what;
        const char* command;
        bool echo;  // the adapter gives the request back 1 ms after it
        uint64_t answerAfterMs;
        std::string answer;
        std::vector<uint16_t> values;
    } cases[] = {
        {"an answer whose first 8 bytes are the request", "010304000002", false, 5, likeItsRequest,
         likeValues},
        {"the same after an echo", "010304000002", true, 5, likeItsRequest, likeValues},
        {"the same after an echo, the meter slower than the byte time-out", "010304000002", true, 400,
         likeItsRequest, likeValues},
        {"an answer that is the request byte for byte", "0101035A0018", false, 5, sameAsItsRequest, sameBits},
        {"the same after an echo", "0101035A0018", true, 5, sameAsItsRequest, sameBits},
        {"an ordinary answer after an echo, the meter slower than the byte time-out",
         "010300000001",
         true,
         400,
         WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}),
         {7}},
    };
    for (const auto& c : cases) {
        MasterRig rig;
        rig.line.onWrite = [&rig, &c](std::string_view request) {
            if (c.echo) rig.line.ArriveIn(1, request);
            rig.line.ArriveIn(c.answerAfterMs, c.answer);
        };
        const ModbusResult result = rig.Check(c.command);
        EXPECT_EQ(result.outcome, ModbusOutcome::kValues) << c.what << ": " << result.text;
        EXPECT_EQ(result.values, c.values) << c.what;
        EXPECT_EQ(Bytes(result.answer), c.answer) << c.what;
        // ms is measured to the meter's answer, never to the echo, including when the answer comes
        // 400 ms after it.
        EXPECT_EQ(result.ms, c.answerAfterMs) << c.what;
    }
}

TEST(ModbusMasterTest, AnEchoAloneIsNoAnswer) {
    MasterRig rig;
    // An echo with nothing after it counts as no answer, and the echo is not kept as the answer.
    rig.line.onWrite = [&](std::string_view request) { rig.line.ArriveIn(1, request); };
    const ModbusResult result = rig.Check("010300000001");
    EXPECT_EQ(result.outcome, ModbusOutcome::kNoAnswer);
    EXPECT_TRUE(result.answer.empty());
}

TEST(ModbusMasterTest, WaitsForSilenceAndDropsLateBytesBeforeARequest) {
    MasterRig rig;
    // The tail of an earlier answer still arriving: the request waits until the line is quiet.
    rig.line.Arrive(0, "\x11\x22");
    rig.line.Arrive(4, "\x33");
    uint64_t sentAt = 0;
    const std::string answer = WithCrc({0x01, 0x03, 0x02, 0x00, 0x07});
    rig.line.onWrite = [&](std::string_view) {
        sentAt = rig.clock.now;
        rig.line.ArriveIn(5, answer);
    };
    const ModbusResult result = rig.Check("010300000001");
    EXPECT_EQ(Bytes(result.answer), answer);
    EXPECT_GE(sentAt, 4 + rig.master.SilenceMs()) << "3.5 quiet characters after the last stray byte";
}

// A meter slower than the answer time-out (it takes 600 ms even for the next
// request): its answer comes while the next request is due. The line must then be quiet for 500 ms before
// that request, and what came meanwhile is discarded, never taken for the next answer.
TEST(ModbusMasterTest, AnAnswerAfterTheTimeOutIsNotTakenForTheNextOne) {
    const struct {
        const char* what;
        uint64_t lateByMs;  // after the first request's time-out
    } cases[] = {
        {"just late", 1},
        {"a quarter second late", 250},
        {"almost half a second late", 499},
    };
    // The first answer comes lateByMs after the time-out. The second request then waits for 500 ms
    // of quiet after it, so sentAt[1] ≥ sentAt[0] + time-out + lateByMs + 500. The second answer,
    // holding 8, arrives 600 ms after its request and within the time-out, which shows the late 7
    // was discarded.
    for (const auto& c : cases) {
        MasterRig rig;
        const uint64_t timeoutMs = rig.master.answerTimeoutMs;
        std::vector<uint64_t> sentAt;
        rig.line.onWrite = [&](std::string_view) {
            sentAt.push_back(rig.clock.now);
            if (sentAt.size() == 1) {
                rig.line.ArriveIn(timeoutMs + c.lateByMs, WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}));
            } else {
                rig.line.ArriveIn(600, WithCrc({0x01, 0x03, 0x02, 0x00, 0x08}));
            }
        };
        EXPECT_EQ(rig.Check("010300000001").outcome, ModbusOutcome::kNoAnswer) << c.what;
        const ModbusResult second = rig.Check("010300000001");
        EXPECT_EQ(second.values, std::vector<uint16_t>{8})
            << c.what << ": the late answer taken for this one";
        ASSERT_EQ(sentAt.size(), 2u) << c.what;
        EXPECT_GE(sentAt[1], sentAt[0] + timeoutMs + c.lateByMs + 500) << c.what << ": 500 ms quiet before";
    }
}

// After a sound answer the line is settled: 3.5 characters of quiet suffice.
TEST(ModbusMasterTest, AfterASoundAnswerTheNextRequestWaitsOnlyTheGap) {
    MasterRig rig;
    std::vector<uint64_t> sentAt;
    rig.line.onWrite = [&](std::string_view) {
        sentAt.push_back(rig.clock.now);
        rig.line.ArriveIn(5, WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}));
    };
    EXPECT_EQ(rig.Check("010300000001").outcome, ModbusOutcome::kValues);
    EXPECT_EQ(rig.Check("010300000001").outcome, ModbusOutcome::kValues);
    ASSERT_EQ(sentAt.size(), 2u);
    // After a sound answer the next request goes out exactly SilenceMs after the 5 ms answer,
    // without the 500 ms wait used after a time-out.
    EXPECT_EQ(sentAt[1], sentAt[0] + 5 + rig.master.SilenceMs());
}

// Bits per character are 1 start + data + parity if any + stop, and the gap is 3.5 characters,
// rounded up. At 9600 8N1: 35 / 9600 s = 3.65 ms → 4, and 8E1 gives 3.5 × 11 / 9600 = 4.01 → 5. At
// 19200 the formula still applies (1.82 → 2); above it a fixed 1.75 ms is used, also rounded to 2.
TEST(ModbusMasterTest, SilenceIsThreeAndAHalfCharactersOrFixedAboveNineteenKilobaud) {
    const struct {
        uint32_t baud;
        CharFrame frame;
        uint32_t silenceMs;
    } cases[] = {
        {9600, {8, 'N', 1}, 4},    // 10 bits: 3.65 ms
        {9600, {8, 'E', 1}, 5},    // 11 bits: 4.01 ms
        {1200, {8, 'N', 1}, 30},   // 29.2 ms
        {1200, {8, 'O', 2}, 35},   // 12 bits: 35 ms
        {19200, {8, 'N', 1}, 2},   // 1.82 ms
        {115200, {8, 'N', 1}, 2},  // fixed 1.75 ms
    };
    for (const auto& c : cases) {
        VirtualClock clock;
        ScriptedLine line(clock);
        EXPECT_EQ(ModbusMaster(line, clock, {c.baud, c.frame}).SilenceMs(), c.silenceMs)
            << c.baud << " " << int{c.frame.dataBits} << c.frame.parity << int{c.frame.stopBits};
    }
}

TEST(ModbusMasterTest, SendsNothingForAWritingFunction) {
    for (uint8_t function : {0x05, 0x06, 0x0F, 0x10}) {
        MasterRig rig;
        ModbusResult result;
        // A writing function placed directly into a request, bypassing the parser, is refused by
        // Check itself: nothing is written and no line event, such as a purge, is recorded.
        const Result checked = rig.master.Check({1, function, 0, 1}, result);
        EXPECT_EQ(checked.status(), Status::kRefused) << int{function};
        EXPECT_TRUE(rig.line.written.empty()) << int{function};
        EXPECT_TRUE(rig.line.events.empty()) << int{function};
    }
}

TEST(ModbusMasterTest, AnUnpluggedAdapterEndsTheCheck) {
    MasterRig rig;
    // Unplugging the adapter during the write ends Check with kDeviceGone.
    rig.line.onWrite = [&](std::string_view) { rig.line.Unplug(); };
    ModbusResult result;
    EXPECT_EQ(rig.master.Check(Request("010300000001"), result).status(), Status::kDeviceGone);
}

TEST(ModbusMasterTest, StopsWhileWaiting) {
    VirtualClock clock;
    ScriptedLine line(clock);
    ASSERT_TRUE(line.Open("meter", 9600).ok());
    std::atomic<bool> stop = false;
    // The stop flag is handed to the master. It is set from a sleep once time reaches 100 ms, and
    // Check must return kStopped before 110 ms.
    ModbusMaster master(line, clock, {}, &stop);
    clock.onSleep = [&](uint64_t now) { stop = now >= 100; };
    ModbusResult result;
    EXPECT_EQ(master.Check(Request("010300000001"), result).status(), Status::kStopped);
    EXPECT_LT(clock.now, 110u);
}

TEST(ModbusMasterTest, OpensTheLineWithTheMetersFrame) {
    VirtualClock clock;
    ScriptedLine line(clock);
    // OpenMeterLine opens the line at the meter's baud and sets its character frame: 7 data bits,
    // even parity, 2 stop bits.
    ASSERT_TRUE(OpenMeterLine(line, "meter", {2400, {7, 'E', 2}}));
    EXPECT_EQ(line.openedBaud, 2400u);
    EXPECT_EQ(line.frame, (CharFrame{7, 'E', 2}));
}

}  // namespace
