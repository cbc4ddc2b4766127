#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

// The Telnet side of a serial device server that speaks RFC 2217: the options
// negotiated, serial data with 0xFF (IAC) doubled in both directions, and the
// COM-PORT-OPTION commands a local port's open, settings and flush map to.
// Pure bytes in, bytes out: the network line moves them.
//
//   client                               server
//   IAC WILL COM-PORT, DO/WILL BINARY -->
//                                     <-- IAC DO COM-PORT (and its own offers)
//   SB SET-BAUDRATE, -DATASIZE,
//      -PARITY, -STOPSIZE             -->
//                                     <-- SB the same + 100 (acknowledgements)
//   SB SET-CONTROL DTR ON, RTS ON     -->  (never acknowledged by some servers)
//
// We do BINARY, SUPPRESS-GO-AHEAD and COM-PORT-OPTION, and let the server do
// BINARY and SUPPRESS-GO-AHEAD; every other option is refused once. A request
// for the state an option is already in is not answered (RFC 854), so the
// negotiation cannot loop.
class TelnetCodec {
public:
    // A subnegotiation's bytes after its option: the server's acknowledgements
    // carry at most five, its signature a line of text. One that has not ended
    // within this many is dropped, and what follows is data again, so a
    // missing IAC SE cannot swallow the rest of the connection.
    static constexpr size_t kSubnegotiationLimit = 256;
    // Answers not yet taken: beyond this the server is flooding us with
    // requests faster than it reads, and further answers are dropped.
    static constexpr size_t kAnswerLimit = 1024;

    enum class Parity : uint8_t { kNone = 1, kOdd = 2, kEven = 3, kMark = 4, kSpace = 5 };
    enum class StopBits : uint8_t { kOne = 1, kTwo = 2, kOneAndHalf = 3 };
    struct LineFormat {
        uint32_t baud = 0;
        uint8_t dataBits = 8;
        Parity parity = Parity::kNone;
        StopBits stopBits = StopBits::kOne;
    };

    // Our offer of the COM-PORT-OPTION and of binary transmission both ways,
    // and any answers due: what is already agreed is not offered again.
    std::string Greeting();

    // Decodes bytes from the server, which may end anywhere (inside a command
    // too): serial data is appended to `data` (never more bytes than came in);
    // answers to the server's option requests wait in TakeAnswers().
    void Receive(const uint8_t* bytes, size_t length, std::string& data);
    std::string TakeAnswers();

    bool ComPortAgreed() const;
    bool ComPortRefused() const { return comPortRefused; }

    // Serial data for the server, IAC doubled.
    static std::string EscapeData(const uint8_t* bytes, size_t length);

    // The four line settings; FormatAcknowledged() once the server has
    // acknowledged each of them.
    std::string SetLineFormat(const LineFormat& format);
    bool FormatAcknowledged() const { return pendingAcks.none(); }

    // DTR and RTS on, as a local port's open raises them. A server whose serial
    // side is a pseudo-terminal never acknowledges these, so nothing waits.
    static std::string RaiseControlLines();

    // Discards the server's buffered data: `rx` received from the serial
    // side and not yet sent to us, `tx` sent by us and not yet written to it.
    static std::string Purge(bool rx, bool tx);

private:
    enum class State { kData, kIac, kOption, kSubOption, kSub, kSubIac };

    void OnCommand(uint8_t command);
    void OnOption(uint8_t verb, uint8_t option);
    void OnServerWillOrWont(bool will, uint8_t option);
    void OnServerDoOrDont(bool doIt, uint8_t option);
    void OnSubnegotiation();
    void Answer(uint8_t verb, uint8_t option);

    State state = State::kData;
    uint8_t verb = 0;
    uint8_t subOption = 0;
    std::string sub;  // a subnegotiation's bytes after its option, IAC undoubled
    std::string answers;
    std::bitset<256> ours;       // options we do
    std::bitset<256> theirs;     // options the server does
    std::bitset<256> oursAsked;  // WILL sent, answer awaited
    std::bitset<256> theirsAsked;
    std::bitset<256> refusedOurs;  // WONT sent once: a server that insists gets no more
    std::bitset<256> refusedTheirs;
    std::bitset<5> pendingAcks;  // SET-BAUDRATE to SET-STOPSIZE (1 to 4) not yet acknowledged
    bool comPortRefused = false;
};
