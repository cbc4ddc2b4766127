// The Telnet codec against whatever a server may send: split anywhere, never
// more data out than came in, the answers within their bound and well formed,
// and serial data escaped by us decoded back byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/TelnetCodec.h"

namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kLowestVerb = 251;  // WILL; DONT is 254
constexpr size_t kAnswerSize = 3;
constexpr size_t kLongestPiece = 64;

void Require(bool holds) {
    if (!holds) std::abort();
}

bool WellFormedAnswers(const std::string& answers) {
    if (answers.size() % kAnswerSize != 0) return false;
    for (size_t i = 0; i < answers.size(); i += kAnswerSize) {
        if (static_cast<uint8_t>(answers[i]) != kIac || static_cast<uint8_t>(answers[i + 1]) < kLowestVerb ||
            static_cast<uint8_t>(answers[i + 1]) == kIac)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    // The first byte says where reads end: a server's bytes arrive in pieces of any size.
    const size_t piece = 1 + bytes[0] % kLongestPiece;
    TelnetCodec codec;
    Require(WellFormedAnswers(codec.Greeting()));
    (void)codec.SetLineFormat({9600, 8, TelnetCodec::Parity::kNone, TelnetCodec::StopBits::kOne});
    std::string data;
    for (size_t at = 1; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        const size_t before = data.size();
        codec.Receive(bytes + at, length, data);
        Require(data.size() - before <= length);
    }
    const std::string answers = codec.TakeAnswers();
    Require(answers.size() <= TelnetCodec::kAnswerLimit);
    Require(WellFormedAnswers(answers));

    const std::string escaped = TelnetCodec::EscapeData(bytes, size);
    TelnetCodec fresh;
    std::string decoded;
    fresh.Receive(reinterpret_cast<const uint8_t*>(escaped.data()), escaped.size(), decoded);
    Require(decoded == std::string(reinterpret_cast<const char*>(bytes), size));
    Require(fresh.TakeAnswers().empty());
    return 0;
}
