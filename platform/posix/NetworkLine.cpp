#include "platform/posix/NetworkLine.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/OpenFailure.h"
#include "platform/Result.h"
#include "platform/TelnetCodec.h"
#include "platform/Texts.h"
#include "platform/posix/HangUpWatch.h"
#include "platform/posix/HostLookup.h"
#include "platform/posix/NetworkPortName.h"

namespace {

constexpr int kNoSocket = -1;
// Name resolution, connection and negotiation together; a server answers in
// well under a second.
constexpr uint64_t kOpenLimitMs = 5000;
constexpr uint32_t kPollMs = 1;
constexpr size_t kReceiveChunk = 4096;
// What one look at the socket takes at most, so that a server that sends
// without pause (data or Telnet commands) cannot hold a caller past its
// deadline.
constexpr size_t kPumpLimit = kNetworkReceiveLimit;
// Bytes for the server not yet taken by the socket: a server that does not
// read gets no more than this queued (a write waits, Telnet answers are dropped).
constexpr size_t kOutboxLimit = 64 * 1024;
// A purge discards what the socket holds too, as a local port's purge empties
// the driver's queue; this much at most, so a flood cannot hold it.
constexpr size_t kPurgeLimit = 1024 * 1024;
// A server that cannot open its serial device accepts, sends why and closes
// (ser2net: "Device open failure: ..."). On raw TCP nothing else tells us, so
// the open waits a few connection round trips for that, within these bounds.
// A Telnet server speaks first (its own option offers); we answer only then,
// since bytes of ours reaching a server that closes make it reset the
// connection, and a reset throws its farewell away.
constexpr uint64_t kVerdictRoundTrips = 4;
constexpr uint64_t kVerdictMinMs = 10;
constexpr uint64_t kVerdictMaxMs = 200;
// The most of a server's farewell text that goes into the log.
constexpr size_t kFarewellLimit = 200;

// Only printable ASCII of what a server said before closing, line ends trimmed.
std::string Farewell(const std::string& text) {
    std::string kept;
    for (const char c : text.substr(0, kFarewellLimit)) {
        if (c >= ' ' && c <= '~') kept += c;
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return kept;
}

class NetworkLine final : public SerialLine {
public:
    explicit NetworkLine(Clock& clock) : clock(clock) {}
    ~NetworkLine() override { Close(); }

    Result Open(const std::string& name, uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return fd != kNoSocket; }
    size_t Waiting() override;
    size_t Read(uint8_t* buffer, size_t length) override;
    size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) override;
    void Purge(bool rx, bool tx) override;
    bool DeviceGone() const override { return gone; }
    void WatchHangUp(std::function<void()> notify) override;

private:
    bool Usable() const { return fd != kNoSocket && !gone; }
    Result Connect(const std::string& name, uint32_t baud);
    Result ConnectToAny(const NetworkPortName& port, const addrinfo* addresses, uint64_t deadlineMs);
    Result ConnectTo(const NetworkPortName& port, const addrinfo& address, uint64_t deadlineMs);
    Result Negotiate(const NetworkPortName& port, uint32_t baud, uint64_t deadlineMs);
    Result AwaitVerdict(const NetworkPortName& port, uint64_t connectMs);
    template <typename Condition>
    Result WaitFor(const NetworkPortName& port, uint64_t deadlineMs, Condition done);
    size_t Pump();
    bool Queue(const std::string& bytes);
    void AcknowledgeAtOnce() const;
    bool Flush(uint64_t deadlineMs);
    void StartWatch();

    Clock& clock;
    std::function<void()> onHangUp;
    std::unique_ptr<HangUpWatch> watch;  // while open and onHangUp is set
    int fd = kNoSocket;
    bool gone = false;
    bool telnet = false;
    bool serverSpoke = false;
    TelnetCodec codec;
    std::string received;  // serial data that has arrived, Telnet removed; kNetworkReceiveLimit at most
    std::string outbox;    // bytes for the server that the socket has not taken yet; kOutboxLimit at most
};

Result NetworkLine::Open(const std::string& name, uint32_t baud) {
    Close();
    if (baud == 0) return OpenFailed(OpenFailure::kBadSpeed, name);
    Result result = Connect(name, baud);
    if (result) {
        StartWatch();
        return result;
    }
    Close();
    return result;
}

//   resolve -> connect -> TCP_NODELAY -> a server's verdict -> rfc2217: negotiate -> purge
Result NetworkLine::Connect(const std::string& name, uint32_t baud) {
    NetworkPortName port;
    if (!ParseNetworkPortName(name, port)) {
        return Result::Failure(Status::kRefused, Text(TextId::kReasonNotANetworkPortName, {name}));
    }
    const uint64_t deadlineMs = clock.NowMs() + kOpenLimitMs;
    AddressList addresses(nullptr, freeaddrinfo);
    if (Result resolved = LookUpHost(port, clock, deadlineMs, addresses); !resolved) return resolved;
    const uint64_t connectStartMs = clock.NowMs();
    if (Result connected = ConnectToAny(port, addresses.get(), deadlineMs); !connected) return connected;
    // The handshake's 0xAA every 10 ms must leave at once, not wait for the
    // acknowledgement of the one before (Nagle).
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    telnet = port.kind == NetworkPortName::Kind::kRfc2217;
    codec = TelnetCodec{};
    if (Result heard = AwaitVerdict(port, clock.NowMs() - connectStartMs); !heard) return heard;
    if (telnet) {
        if (Result negotiated = Negotiate(port, baud, deadlineMs); !negotiated) return negotiated;
    }
    Purge(true, true);  // as a local port's open flushes both queues
    return gone ? Result::Failure(Status::kDeviceGone, Text(TextId::kReasonServerClosed, {port.Canonical()}))
                : Result::Ok();
}

// Each address in turn (a name may have an IPv6 and an IPv4 one); the last
// failure is the one said.
Result NetworkLine::ConnectToAny(const NetworkPortName& port, const addrinfo* addresses,
                                 uint64_t deadlineMs) {
    Result last = Result::Failure(Status::kNotFound, Text(TextId::kReasonHostWithoutAddress, {port.host}));
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
        last = ConnectTo(port, *address, deadlineMs);
        if (last || last.status() == Status::kTimedOut) return last;
    }
    return last;
}

Result NetworkLine::ConnectTo(const NetworkPortName& port, const addrinfo& address, uint64_t deadlineMs) {
    Close();
    fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd == kNoSocket) {
        return Result::Failure(Status::kFailed, Text(TextId::kReasonNoSocket, {std::strerror(errno)}));
    }
    int error = connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    while (error == EINPROGRESS || error == EINTR) {
        pollfd state{fd, POLLOUT, 0};
        if (poll(&state, 1, 0) > 0) {
            socklen_t size = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            break;
        }
        if (clock.NowMs() >= deadlineMs) {
            return Result::Failure(Status::kTimedOut,
                                   Text(TextId::kReasonConnectTimedOut,
                                        {port.Canonical(), std::to_string(kOpenLimitMs / 1000)}));
        }
        clock.SleepMs(kPollMs);
    }
    if (error == 0) return Result::Ok();
    if (error == ECONNREFUSED) {
        return Result::Failure(Status::kNotFound, Text(TextId::kReasonConnectRefused, {port.Canonical()}));
    }
    return Result::Failure(Status::kFailed,
                           Text(TextId::kReasonConnectFailed, {port.Canonical(), std::strerror(error)}));
}

// Our options offered, COM-PORT-OPTION agreed, then the line settings sent and
// their acknowledgements awaited. The control lines are raised without waiting:
// see TelnetCodec::RaiseControlLines.
Result NetworkLine::Negotiate(const NetworkPortName& port, uint32_t baud, uint64_t deadlineMs) {
    Queue(codec.Greeting());
    Flush(deadlineMs);
    Result result =
        WaitFor(port, deadlineMs, [this] { return codec.ComPortAgreed() || codec.ComPortRefused(); });
    if (!result) return result;
    if (codec.ComPortRefused()) {
        return Result::Failure(Status::kFailed, Text(TextId::kReasonNoRfc2217, {port.Canonical()}));
    }
    Queue(codec.SetLineFormat({baud, 8, TelnetCodec::Parity::kNone, TelnetCodec::StopBits::kOne}) +
          TelnetCodec::RaiseControlLines());
    Flush(deadlineMs);
    return WaitFor(port, deadlineMs, [this] { return codec.FormatAcknowledged(); });
}

// Fails only when the server closes at once; a Telnet server's first word
// ends the wait early.
Result NetworkLine::AwaitVerdict(const NetworkPortName& port, uint64_t connectMs) {
    const uint64_t waitMs = std::clamp(connectMs * kVerdictRoundTrips, kVerdictMinMs, kVerdictMaxMs);
    const Result result = WaitFor(port, clock.NowMs() + waitMs, [this] { return telnet && serverSpoke; });
    return result.status() == Status::kTimedOut ? Result::Ok() : result;
}

// Reads until `done` holds, the server closes (its farewell text said) or the
// deadline passes. Serial data that comes before the open is complete is
// purged at its end anyway: when it fills the buffer it goes at once, so
// that the negotiation behind it is still read.
template <typename Condition>
Result NetworkLine::WaitFor(const NetworkPortName& port, uint64_t deadlineMs, Condition done) {
    for (;;) {
        if (received.size() >= kNetworkReceiveLimit) received.clear();
        Pump();
        if (gone) {
            const std::string said = Farewell(received);
            return Result::Failure(Status::kDeviceGone,
                                   said.empty()
                                       ? Text(TextId::kReasonServerClosed, {port.Canonical()})
                                       : Text(TextId::kReasonServerClosedSaying, {port.Canonical(), said}));
        }
        if (done()) return Result::Ok();
        if (clock.NowMs() >= deadlineMs) {
            return Result::Failure(Status::kTimedOut,
                                   Text(TextId::kReasonNegotiationTimedOut,
                                        {port.Canonical(), std::to_string(kOpenLimitMs / 1000)}));
        }
        clock.SleepMs(kPollMs);
    }
}

// Takes in what the server has sent, as far as `received` has room and at
// most kPumpLimit bytes; Telnet answers go straight back. What does not fit
// stays in the socket, and TCP holds the server back: nothing is lost.
// Returns the count of bytes taken from the socket.
size_t NetworkLine::Pump() {
    uint8_t chunk[kReceiveChunk];
    size_t taken = 0;
    while (Usable() && received.size() < kNetworkReceiveLimit && taken < kPumpLimit) {
        // Decoding never makes more data than came in, so `received` stays within its bound.
        const size_t room =
            std::min({sizeof chunk, kNetworkReceiveLimit - received.size(), kPumpLimit - taken});
        const ssize_t count = recv(fd, chunk, room, MSG_DONTWAIT);
        if (count > 0) {
            serverSpoke = true;
            taken += static_cast<size_t>(count);
            AcknowledgeAtOnce();
            if (telnet) {
                codec.Receive(chunk, static_cast<size_t>(count), received);
                Queue(codec.TakeAnswers());
            } else {
                received.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(count));
            }
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // End of stream, or a reset: the server closed the connection.
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) gone = true;
        break;
    }
    if (!outbox.empty()) Flush(clock.NowMs());
    return taken;
}

// Adds `bytes` to the outbox if they fit its bound; false when they do not.
bool NetworkLine::Queue(const std::string& bytes) {
    if (outbox.size() + bytes.size() > kOutboxLimit) return false;
    outbox += bytes;
    return true;
}

// A server that sends without TCP_NODELAY (ser2net) holds a small write
// until its previous one is acknowledged: an answer right after its
// acknowledgement of a purge would wait for our delayed ACK, up to 40 ms. The
// kernel falls back to delaying after a while, so this is asked per read.
void NetworkLine::AcknowledgeAtOnce() const {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Sends the outbox, waiting for room until the deadline. False when bytes are left.
bool NetworkLine::Flush(uint64_t deadlineMs) {
    while (Usable() && !outbox.empty()) {
        const ssize_t count = send(fd, outbox.data(), outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            outbox.erase(0, static_cast<size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            gone = true;  // EPIPE, ECONNRESET: the server is gone
            break;
        }
        if (clock.NowMs() >= deadlineMs) break;
        clock.SleepMs(kPollMs);
    }
    return outbox.empty();
}

void NetworkLine::Close() {
    if (fd == kNoSocket) return;
    watch.reset();  // its thread polls the socket, whose number the next open may reuse
    close(fd);
    fd = kNoSocket;
    gone = false;
    telnet = false;
    serverSpoke = false;
    received.clear();
    outbox.clear();
}

size_t NetworkLine::Waiting() {
    if (!Usable()) return 0;
    Pump();
    return gone ? 0 : received.size();
}

size_t NetworkLine::Read(uint8_t* buffer, size_t length) {
    if (!Usable() || length == 0) return 0;
    if (received.empty()) Pump();
    if (gone) return 0;
    const size_t count = std::min(length, received.size());
    std::memcpy(buffer, received.data(), count);
    received.erase(0, count);
    return count;
}

size_t NetworkLine::Write(const uint8_t* data, size_t length, uint32_t timeoutMs) {
    if (!Usable()) return 0;
    const uint64_t deadlineMs = clock.NowMs() + timeoutMs;
    const std::string bytes = telnet ? TelnetCodec::EscapeData(data, length)
                                     : std::string(reinterpret_cast<const char*>(data), length);
    // A server that does not read: what is queued must go before there is room.
    if (outbox.size() + bytes.size() > kOutboxLimit) Flush(deadlineMs);
    if (!Queue(bytes)) return 0;
    return Flush(deadlineMs) ? length : 0;
}

void NetworkLine::Purge(bool rx, bool tx) {
    if (!Usable() || (!rx && !tx)) return;
    size_t taken = Pump();
    for (size_t purged = taken; rx && taken > 0 && purged < kPurgeLimit; purged += taken) {
        received.clear();
        taken = Pump();
    }
    if (rx) received.clear();
    if (tx) outbox.clear();
    if (telnet) Queue(TelnetCodec::Purge(rx, tx));
    Flush(clock.NowMs());
}

void NetworkLine::WatchHangUp(std::function<void()> notify) {
    watch.reset();
    onHangUp = std::move(notify);
    if (fd != kNoSocket) StartWatch();
}

void NetworkLine::StartWatch() {
    if (onHangUp) watch = std::make_unique<HangUpWatch>(fd, onHangUp);
}

}  // namespace

std::unique_ptr<SerialLine> MakeNetworkLine(Clock& clock) {
    return std::make_unique<NetworkLine>(clock);
}
