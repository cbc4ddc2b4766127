/*
 * Drives TelnetCodec with byte sequences built from small integers. The receive cases feed the
 * server's bytes one read at a time, then check the decoded serial data, the answers queued for
 * the server, and the COM-PORT agreement and acknowledgement flags. The other tests cover the
 * greeting, the bound on queued answers, and the encoding of data and COM-PORT commands. Each case
 * uses a fresh codec, because the codec carries option and partial-command state from one Receive
 * call to the next.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/TelnetCodec.h"

namespace {

// Each int becomes one char, so 255 arrives as the byte 0xFF, which the codec must treat as IAC.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

// Telnet command bytes and option numbers, spelt out as the cases below use them.
constexpr int kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr int kBinary = 0, kEcho = 1, kSga = 3, kTerminalType = 24, kComPort = 44;

// A baud rate acknowledgement carrying 0xFF in its value: SB COM-PORT 101 0 0 0 IAC IAC IAC SE.
const std::string kBaud255Ack = Bytes({kIac, kSb, kComPort, 101, 0, 0, 0, kIac, kIac, kIac, kSe});
// The server's replies to the four settings SetLineFormat sends; their codes are the request codes
// 1 to 4 plus 100. The speed 9600 is 0x2580, sent as the four big-endian bytes 0, 0, 0x25, 0x80.
// The records are 10, 7, 7 and 7 bytes long, 31 in all, so dropping the last 7 bytes loses the
// fourth reply, and the first 24 bytes are the first three.
const std::string kAllFormatAcks = Bytes({kIac, kSb, kComPort, 101, 0, 0,    0x25, 0x80, kIac, kSe,  //
                                          kIac, kSb, kComPort, 102, 8, kIac, kSe,                    //
                                          kIac, kSb, kComPort, 103, 1, kIac, kSe,                    //
                                          kIac, kSb, kComPort, 104, 1, kIac, kSe});

// One receive scenario: the server's reads, and the state the codec must reach after them.
struct ReceiveCase {
    const char* what;
    std::vector<std::string> reads;  // what the server sends, read by read
    std::string data;                // the serial data decoded
    std::string answers;             // what we send back
    bool comPortAgreed;
    bool comPortRefused;
    bool formatAcknowledged;  // after the four line settings were sent
};

TEST(TelnetCodecTest, DecodesServerBytesAndAnswersItsRequests) {
    // Splits fall at awkward points: after a lone IAC, between a command and its option, and
    // inside a subnegotiation's doubled IAC (the first 8 bytes of kBaud255Ack end on the first IAC
    // of the pair). The oversized case puts exactly kSubnegotiationLimit bytes after the option
    // byte and keeps going, so the subnegotiation is dropped, yet "data" and "more" survive. In
    // the case at the bound, the code 104 plus limit minus one filler bytes make exactly the
    // limit, which is still accepted.
    const std::vector<ReceiveCase> cases = {
        {"plain data", {"+++\r\n"}, "+++\r\n", "", false, false, false},
        {"IAC IAC in data is one 0xFF",
         {Bytes({'A', kIac, kIac, 'B'})},
         Bytes({'A', 0xFF, 'B'}),
         "",
         false,
         false,
         false},
        {"IAC split across two reads",
         {Bytes({'A', kIac}), Bytes({kIac, 'B'})},
         Bytes({'A', 0xFF, 'B'}),
         "",
         false,
         false,
         false},
        {"a command split across three reads",
         {Bytes({'x', kIac}), Bytes({kWill}), Bytes({kEcho, 'y'})},
         "xy",
         Bytes({kIac, kDont, kEcho}),
         false,
         false,
         false},
        {"IAC IAC inside a subnegotiation stays in it", {kBaud255Ack + "X"}, "X", "", false, false, false},
        {"a subnegotiation split inside its doubled IAC",
         {kBaud255Ack.substr(0, 8), kBaud255Ack.substr(8) + "Y"},
         "Y",
         "",
         false,
         false,
         false},
        {"unknown options refused once",
         {Bytes({kIac, kWill, kEcho, kIac, kDo, kTerminalType}),
          Bytes({kIac, kDo, kTerminalType, kIac, kWill, kEcho})},
         "",
         Bytes({kIac, kDont, kEcho, kIac, kWont, kTerminalType}),
         false,
         false,
         false},
        {"the server's offers of SGA accepted, our own offers not repeated",
         {Bytes({kIac, kWill, kSga, kIac, kDo, kSga, kIac, kDo, kBinary, kIac, kWill, kBinary, kIac, kDo,
                 kComPort})},
         "",
         Bytes({kIac, kDo, kSga, kIac, kWill, kSga}),
         true,
         false,
         false},
        {"ser2net's opening as recorded",
         {Bytes({kIac,     kWill, kSga, kIac,     kDo,     kSga, kIac,  kWill,   kEcho, kIac,
                 kDont,    kEcho, kIac, kDo,      kBinary, kIac, kWill, kBinary, kIac,  kDo,
                 kComPort, kIac,  kSb,  kComPort, 107,     0,    kIac,  kSe})},
         "",
         Bytes({kIac, kDo, kSga, kIac, kWill, kSga, kIac, kDont, kEcho}),
         true,
         false,
         false},
        {"COM-PORT-OPTION refused", {Bytes({kIac, kDont, kComPort})}, "", "", false, true, false},
        {"all four line settings acknowledged",
         {Bytes({kIac, kDo, kComPort}) + kAllFormatAcks},
         "",
         "",
         true,
         false,
         true},
        {"one acknowledgement missing",
         {Bytes({kIac, kDo, kComPort}) + kAllFormatAcks.substr(0, kAllFormatAcks.size() - 7)},
         "",
         "",
         true,
         false,
         false},
        {"the control lines never acknowledged: the line settings still are",
         {kAllFormatAcks, "ok"},
         "ok",
         "",
         false,
         false,
         true},
        {"a malformed subnegotiation is dropped",
         {Bytes({kIac, kSb, kComPort, 101, 0, kIac, 'Z', 'd'})},
         "d",
         "",
         false,
         false,
         false},
        {"a command inside a subnegotiation ends it and is taken as a command",
         {Bytes({kIac, kSb, kComPort, 101, 0, kIac, kWill, kEcho, 'd'})},
         "d",
         Bytes({kIac, kDont, kEcho}),
         false,
         false,
         false},
        {"a subnegotiation broken before its option keeps what follows",
         {Bytes({kIac, kSb, kIac, kSe, 'd'})},
         "d",
         "",
         false,
         false,
         false},
        {"a subnegotiation longer than its bound is dropped, the data after the bound kept",
         {Bytes({kIac, kSb, kComPort}) + std::string(TelnetCodec::kSubnegotiationLimit, '\x65'),
          "data" + Bytes({kIac, kSe}) + "more"},
         "datamore",
         "",
         false,
         false,
         false},
        {"an acknowledgement at the bound still counts",
         {Bytes({kIac, kDo, kComPort}) + kAllFormatAcks.substr(0, 24) + Bytes({kIac, kSb, kComPort, 104}) +
          std::string(TelnetCodec::kSubnegotiationLimit - 1, '\x01') + Bytes({kIac, kSe})},
         "",
         "",
         true,
         false,
         true},
    };
    for (const ReceiveCase& c : cases) {
        // Greeting and SetLineFormat run first and their bytes are thrown away. The codec has then
        // already offered COM-PORT and BINARY and sent the four settings, so the server's DO
        // COMPORT or WILL BINARY confirms an offer and draws no answer, and FormatAcknowledged is
        // able to turn true.
        TelnetCodec codec;
        (void)codec.Greeting();
        (void)codec.SetLineFormat({9600, 8, TelnetCodec::Parity::kNone, TelnetCodec::StopBits::kOne});
        (void)TelnetCodec::RaiseControlLines();
        std::string data;
        // Each element of `reads` is a separate Receive call, and the decoded data builds up in
        // one string across them.
        for (const std::string& read : c.reads)
            codec.Receive(reinterpret_cast<const uint8_t*>(read.data()), read.size(), data);
        EXPECT_EQ(data, c.data) << c.what;
        EXPECT_EQ(codec.TakeAnswers(), c.answers) << c.what;
        EXPECT_EQ(codec.ComPortAgreed(), c.comPortAgreed) << c.what;
        EXPECT_EQ(codec.ComPortRefused(), c.comPortRefused) << c.what;
        EXPECT_EQ(codec.FormatAcknowledged(), c.formatAcknowledged) << c.what;
    }
}

// A server may flip an option on and off for ever, and read nothing we send:
// the answers waiting for it stay within their bound, and the data between
// the requests is all kept.
TEST(TelnetCodecTest, AnOptionStormKeepsTheAnswersBounded) {
    TelnetCodec codec;
    // Each flip is 7 bytes and draws 6 bytes of answer (DO SGA, then DONT SGA). Without a bound,
    // 100000 flips would queue 600000 answer bytes.
    const std::string flip = Bytes({kIac, kWill, kSga, kIac, kWont, kSga}) + "d";
    std::string data;
    constexpr int kFlips = 100000;
    for (int i = 0; i < kFlips; ++i)
        codec.Receive(reinterpret_cast<const uint8_t*>(flip.data()), flip.size(), data);
    EXPECT_EQ(data, std::string(kFlips, 'd'));
    const std::string answers = codec.TakeAnswers();
    EXPECT_LE(answers.size(), TelnetCodec::kAnswerLimit);
    // The earliest answers are the ones kept: the first flip's six bytes still lead the queue.
    EXPECT_EQ(answers.substr(0, 6), Bytes({kIac, kDo, kSga, kIac, kDont, kSga}));
    // Taking the answers frees the queue, so the next flip is answered in full.
    codec.Receive(reinterpret_cast<const uint8_t*>(flip.data()), flip.size(), data);
    EXPECT_EQ(codec.TakeAnswers(), Bytes({kIac, kDo, kSga, kIac, kDont, kSga}))
        << "answered again once taken";
}

// With nothing yet heard from the server, the greeting offers WILL COM-PORT and WILL BINARY and
// asks DO BINARY.
TEST(TelnetCodecTest, GreetingOffersComPortAndBinary) {
    TelnetCodec codec;
    EXPECT_EQ(codec.Greeting(), Bytes({kIac, kWill, kComPort, kIac, kWill, kBinary, kIac, kDo, kBinary}));
}

// ser2net speaks first; our greeting then holds only the answers and what it left open.
TEST(TelnetCodecTest, GreetingAfterTheServerSpokeOffersNothingTwice) {
    TelnetCodec codec;
    std::string data;
    const std::string offers = Bytes({kIac, kDo, kBinary, kIac, kDo, kComPort});
    // The server's DO BINARY and DO COMPORT arrive before our greeting. The greeting then holds
    // WILL BINARY and WILL COMPORT, answered in the order they came, plus our own DO BINARY, which
    // nothing from the server covered. A second call has nothing left to say.
    codec.Receive(reinterpret_cast<const uint8_t*>(offers.data()), offers.size(), data);
    EXPECT_TRUE(codec.ComPortAgreed());
    EXPECT_EQ(codec.Greeting(), Bytes({kIac, kWill, kBinary, kIac, kWill, kComPort, kIac, kDo, kBinary}));
    EXPECT_EQ(codec.Greeting(), "");
}

struct EncodeCase {
    const char* what;
    std::string encoded;
    std::string expected;
};

// One codec gives each SetLineFormat call a full block of four subnegotiations. 115200 is
// 0x0001C200 and is sent as 0, 1, 0xC2, 0. Parity none, odd and even map to 1, 2 and 3, and stop
// bits one, two and one and a half map to 1, 2 and 3, as the expected bytes show. Both 0xFF bytes
// of 0x0001FFFF are doubled to IAC IAC inside the subnegotiation. Purge codes are 1 for received,
// 2 for to-send and 3 for both; purging neither yields no bytes.
TEST(TelnetCodecTest, EncodesDataAndComPortCommands) {
    using Parity = TelnetCodec::Parity;
    using StopBits = TelnetCodec::StopBits;
    TelnetCodec codec;
    // Each of the two 0xFF bytes must come out of EscapeData doubled.
    const uint8_t data[] = {0x01, 0xFF, 0xAA, 0xFF};
    const std::vector<EncodeCase> cases = {
        {"data with IAC doubled", TelnetCodec::EscapeData(data, sizeof data),
         Bytes({1, kIac, kIac, 0xAA, kIac, kIac})},
        {"115200 8N1", codec.SetLineFormat({115200, 8, Parity::kNone, StopBits::kOne}),
         Bytes({kIac, kSb,  kComPort, 1, 0, 1,    0xC2, 0,    kIac, kSe,      kIac, kSb, kComPort, 2,
                8,    kIac, kSe,  //
                kIac, kSb,  kComPort, 3, 1, kIac, kSe,  kIac, kSb,  kComPort, 4,    1,   kIac,     kSe})},
        {"9600 7E2", codec.SetLineFormat({9600, 7, Parity::kEven, StopBits::kTwo}),
         Bytes({kIac, kSb,  kComPort, 1, 0, 0,    0x25, 0x80, kIac, kSe,      kIac, kSb, kComPort, 2,
                7,    kIac, kSe,  //
                kIac, kSb,  kComPort, 3, 3, kIac, kSe,  kIac, kSb,  kComPort, 4,    2,   kIac,     kSe})},
        {"a speed holding 0xFF bytes, odd parity, 1.5 stop bits",
         codec.SetLineFormat({0x0001FFFF, 5, Parity::kOdd, StopBits::kOneAndHalf}),
         Bytes({kIac, kSb,  kComPort, 1,        0,    1,   kIac,     kIac, kIac, kIac, kIac,
                kSe,  kIac, kSb,      kComPort, 2,    5,   kIac,     kSe,  kIac, kSb,  kComPort,
                3,    2,    kIac,     kSe,      kIac, kSb, kComPort, 4,    3,    kIac, kSe})},
        {"DTR and RTS on", TelnetCodec::RaiseControlLines(),
         Bytes({kIac, kSb, kComPort, 5, 8, kIac, kSe, kIac, kSb, kComPort, 5, 11, kIac, kSe})},
        {"purge received", TelnetCodec::Purge(true, false), Bytes({kIac, kSb, kComPort, 12, 1, kIac, kSe})},
        {"purge to send", TelnetCodec::Purge(false, true), Bytes({kIac, kSb, kComPort, 12, 2, kIac, kSe})},
        {"purge both", TelnetCodec::Purge(true, true), Bytes({kIac, kSb, kComPort, 12, 3, kIac, kSe})},
        {"purge nothing", TelnetCodec::Purge(false, false), ""},
    };
    for (const EncodeCase& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.what;
}

}  // namespace
