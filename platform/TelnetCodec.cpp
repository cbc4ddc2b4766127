/*
 * Encodes and decodes the Telnet layer of an RFC 2217 connection. Receive runs a byte-at-a-time
 * state machine that splits the server's stream into serial data, option requests and
 * subnegotiations, keeping its place between calls. Option requests update bitsets of agreed,
 * asked and refused options and queue replies in `answers`, which the caller drains with
 * TakeAnswers after Greeting or Receive. SetLineFormat marks four acknowledgements pending, and
 * COM-PORT subnegotiations arriving through Receive clear them.
 */
#include "platform/TelnetCodec.h"

namespace {

// Telnet commands (RFC 854).
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
// Each queued answer is exactly these three bytes, so Answer checks the limit against this size
// before appending any of them.
constexpr size_t kAnswerSize = 3;  // IAC, the verb, the option

// Options (RFC 856, 858, 2217).
constexpr uint8_t kBinary = 0;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kComPort = 44;

// COM-PORT-OPTION commands from the client; the server's answers are these + 100.
constexpr uint8_t kSetBaudRate = 1;
constexpr uint8_t kSetDataSize = 2;
constexpr uint8_t kSetParity = 3;
constexpr uint8_t kSetStopSize = 4;
constexpr uint8_t kSetControl = 5;
constexpr uint8_t kPurgeData = 12;
// A server's answer begins its subnegotiation with the client command plus this: 101 acknowledges
// SET-BAUDRATE (1).
constexpr uint8_t kServerAnswerOffset = 100;

// Values of the SET-CONTROL parameter that RaiseControlLines sends, one command for each.
constexpr uint8_t kControlDtrOn = 8;
constexpr uint8_t kControlRtsOn = 11;
constexpr uint8_t kPurgeReceived = 1;  // the server's buffer of bytes from the serial side
constexpr uint8_t kPurgeToSend = 2;    // ... and of bytes for it
constexpr uint8_t kPurgeBoth = 3;

// The options we agree to do when the server sends DO; any other is refused with WONT.
bool WeDo(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

// The options the server may do; a WILL for any other is refused with DONT, COM-PORT included.
bool ServerMayDo(uint8_t option) {
    return option == kBinary || option == kSuppressGoAhead;
}

// Doubles 0xFF so that the server reads it as a data byte and not as the start of a command; every
// other byte passes unchanged.
void AppendEscaped(std::string& out, uint8_t byte) {
    out += static_cast<char>(byte);
    if (byte == kIac) out += static_cast<char>(kIac);
}

// IAC SB COM-PORT command parameters... IAC SE, the parameters escaped.
std::string ComPortCommand(uint8_t command, const std::string& parameters) {
    // The header bytes stay unescaped because they are meant as a command; only the parameters,
    // such as a baud rate's bytes, can hold a 0xFF that must be doubled.
    std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPort),
                    static_cast<char>(command)};
    for (const char byte : parameters) AppendEscaped(out, static_cast<uint8_t>(byte));
    out += static_cast<char>(kIac);
    out += static_cast<char>(kSe);
    return out;
}

std::string OneByte(uint8_t value) {
    return std::string(1, static_cast<char>(value));
}

}  // namespace

// Offers are recorded in oursAsked and theirsAsked, so the server's DO or WILL in reply counts as
// the answer and is not answered again. A second call before that reply returns only the answers
// already queued.
std::string TelnetCodec::Greeting() {
    for (const uint8_t option : {kComPort, kBinary}) {
        if (ours[option] || oursAsked[option]) continue;
        oursAsked.set(option);
        Answer(kWill, option);
    }
    if (!theirs[kBinary] && !theirsAsked[kBinary]) {
        theirsAsked.set(kBinary);
        Answer(kDo, kBinary);
    }
    return TakeAnswers();
}

// True only once the server has sent DO COM-PORT; our WILL waiting in oursAsked does not count.
bool TelnetCodec::ComPortAgreed() const {
    return ours[kComPort];
}

// Swapping hands over the queued bytes and empties the queue in one step, so each answer is taken
// once.
std::string TelnetCodec::TakeAnswers() {
    std::string taken;
    taken.swap(answers);
    return taken;
}

void TelnetCodec::Answer(uint8_t answerVerb, uint8_t option) {
    // Past kAnswerLimit the whole answer is dropped, so the queue never holds a truncated
    // three-byte command.
    if (answers.size() + kAnswerSize > kAnswerLimit) return;
    answers += static_cast<char>(kIac);
    answers += static_cast<char>(answerVerb);
    answers += static_cast<char>(option);
}

//   data --IAC--> command --WILL/WONT/DO/DONT--> option --> data
//                         --SB--> sub-option --> sub --IAC--> sub-IAC --SE--> data
//                                                             --IAC--> sub (a doubled 0xFF)
//                                                             --other--> command (sub dropped)
// A subnegotiation is dropped whenever it breaks off: by a command inside it
// (that command still counts), or by running past kSubnegotiationLimit (the
// bytes from there on are data).
void TelnetCodec::Receive(const uint8_t* bytes, size_t length, std::string& data) {
    // The state, verb, subOption and sub persist across calls, so IAC at the end of one read and
    // WILL at the start of the next decode as if they came together.
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        switch (state) {
            case State::kData:
                if (byte == kIac) {
                    state = State::kIac;
                } else {
                    data += static_cast<char>(byte);
                }
                break;
            case State::kIac:
                if (byte == kIac) {
                    data += static_cast<char>(kIac);
                    state = State::kData;
                } else {
                    OnCommand(byte);
                }
                break;
            case State::kOption:
                OnOption(verb, byte);
                state = State::kData;
                break;
            case State::kSubOption:
                // An IAC in place of the option byte starts a command instead: IAC SB IAC SE drops
                // the subnegotiation, as its SE reaches OnCommand as a stray command.
                subOption = byte;
                sub.clear();
                state = byte == kIac ? State::kIac : State::kSub;
                break;
            case State::kSub:
                if (byte == kIac) {
                    state = State::kSubIac;
                } else if (sub.size() < kSubnegotiationLimit) {
                    sub += static_cast<char>(byte);
                } else {
                    // With 256 bytes collected, the 257th goes to `data` and decoding is back in
                    // the data state.
                    data += static_cast<char>(byte);
                    state = State::kData;
                }
                break;
            case State::kSubIac:
                // SE completes the subnegotiation. Any command other than a doubled IAC breaks it
                // off and is handled as usual, and OnSubnegotiation never sees what was collected.
                if (byte == kSe) {
                    OnSubnegotiation();
                    state = State::kData;
                } else if (byte != kIac) {
                    OnCommand(byte);
                } else if (sub.size() < kSubnegotiationLimit) {
                    sub += static_cast<char>(kIac);
                    state = State::kSub;
                } else {
                    // A doubled IAC that would overflow the limit ends the subnegotiation just as
                    // an overflowing plain byte does, with the 0xFF becoming data.
                    data += static_cast<char>(kIac);
                    state = State::kData;
                }
                break;
        }
    }
}

// Only the four option verbs and SB take further bytes; every other command is complete in itself.
void TelnetCodec::OnCommand(uint8_t command) {
    if (command == kWill || command == kWont || command == kDo || command == kDont) {
        verb = command;
        state = State::kOption;
    } else if (command == kSb) {
        state = State::kSubOption;
    } else {
        state = State::kData;  // NOP, GA, a stray SE and the like carry nothing for us
    }
}

void TelnetCodec::OnOption(uint8_t optionVerb, uint8_t option) {
    if (optionVerb == kWill || optionVerb == kWont) {
        OnServerWillOrWont(optionVerb == kWill, option);
    } else {
        OnServerDoOrDont(optionVerb == kDo, option);
    }
}

// The server offers (WILL) or withdraws (WONT) an option on its side.
void TelnetCodec::OnServerWillOrWont(bool will, uint8_t option) {
    // The asked flag is cleared whatever the reply, so the server's answer to our own DO is
    // recorded without a reply to the reply.
    const bool asked = theirsAsked[option];
    theirsAsked.reset(option);
    if (!will) {
        // A WONT always turns the option off; DONT confirms it only when it was on.
        if (theirs[option]) Answer(kDont, option);
        theirs.reset(option);
        return;
    }
    if (!ServerMayDo(option)) {
        if (!refusedTheirs[option]) Answer(kDont, option);
        refusedTheirs.set(option);
        return;
    }
    // A WILL that answers our DO, or repeats an option already on, gets no reply; only a fresh
    // offer is accepted with DO.
    if (!theirs[option] && !asked) Answer(kDo, option);
    theirs.set(option);
}

// The server asks us to do (DO) or to stop (DONT) an option.
void TelnetCodec::OnServerDoOrDont(bool doIt, uint8_t option) {
    const bool asked = oursAsked[option];
    oursAsked.reset(option);
    if (!doIt) {
        if (ours[option]) Answer(kWont, option);
        ours.reset(option);
        // No later DO clears comPortRefused, so the caller can tell a refusal from an answer still
        // awaited.
        if (option == kComPort) comPortRefused = true;
        return;
    }
    if (!WeDo(option)) {
        if (!refusedOurs[option]) Answer(kWont, option);
        refusedOurs.set(option);
        return;
    }
    if (!ours[option] && !asked) Answer(kWill, option);
    ours.set(option);
}

void TelnetCodec::OnSubnegotiation() {
    // Only the first byte, the command, is read. Codes 101 to 104 clear the matching pending bit:
    // 103 clears SET-PARITY's bit 3. Bit 0 is never set, so FormatAcknowledged needs just bits 1
    // to 4 cleared.
    if (subOption != kComPort || sub.empty()) return;
    const uint8_t command = static_cast<uint8_t>(sub[0]);
    if (command >= kServerAnswerOffset + kSetBaudRate && command <= kServerAnswerOffset + kSetStopSize)
        pendingAcks.reset(command - kServerAnswerOffset);
}

std::string TelnetCodec::EscapeData(const uint8_t* bytes, size_t length) {
    std::string out;
    // Reserves the unescaped size; each 0xFF adds a byte, so the string may still grow.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) AppendEscaped(out, bytes[i]);
    return out;
}

std::string TelnetCodec::SetLineFormat(const LineFormat& format) {
    // The baud rate goes out as four bytes, most significant first: 9600 (0x2580) becomes 00 00 25
    // 80.
    const std::string baud{static_cast<char>(format.baud >> 24), static_cast<char>(format.baud >> 16),
                           static_cast<char>(format.baud >> 8), static_cast<char>(format.baud)};
    // All four bits are set before any reply can clear them, so FormatAcknowledged stays false
    // until each acknowledgement has come through Receive. A repeated call sets them all again.
    for (const uint8_t command : {kSetBaudRate, kSetDataSize, kSetParity, kSetStopSize})
        pendingAcks.set(command);
    return ComPortCommand(kSetBaudRate, baud) + ComPortCommand(kSetDataSize, OneByte(format.dataBits)) +
           ComPortCommand(kSetParity, OneByte(static_cast<uint8_t>(format.parity))) +
           ComPortCommand(kSetStopSize, OneByte(static_cast<uint8_t>(format.stopBits)));
}

std::string TelnetCodec::RaiseControlLines() {
    return ComPortCommand(kSetControl, OneByte(kControlDtrOn)) +
           ComPortCommand(kSetControl, OneByte(kControlRtsOn));
}

std::string TelnetCodec::Purge(bool rx, bool tx) {
    // With neither queue named, no command is produced.
    if (!rx && !tx) return {};
    // rx alone sends 1 and tx alone 2; both together send 3 in one command rather than two.
    return ComPortCommand(kPurgeData, OneByte(rx && tx ? kPurgeBoth : (rx ? kPurgeReceived : kPurgeToSend)));
}
