// The network line against small servers of the test's own on 127.0.0.1; the
// line with ser2net and the simulator is tested in tests/integration.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "LocalServer.h"
#include "platform/Clock.h"
#include "platform/Result.h"
#include "platform/posix/NetworkLine.h"
#include "support/VirtualClock.h"

namespace {

constexpr uint32_t kBaud = 9600;
// Real milliseconds the server threads wait for a connection or for bytes, and the limit WaitFor
// is given.
constexpr int kServerWaitMs = 5000;
constexpr size_t kReadChunk = 4096;

const std::string kComPortAgreed = "\xff\xfd\x2c";  // IAC DO COM-PORT-OPTION
// The exact bytes the test server waits to see from the client before it answers with kFormatAcks,
// so the answers never come ahead of the client's requests.
const std::string kStopSizeSent = std::string("\xff\xfa\x2c\x04\x01\xff\xf0", 7);
// Sent in one go; the explicit length 10 keeps the zero bytes of the first literal, where a plain
// string literal would stop.
const std::string kFormatAcks =
    std::string("\xff\xfa\x2c\x65\x00\x00\x25\x80\xff\xf0", 10) +
    "\xff\xfa\x2c\x66\x08\xff\xf0\xff\xfa\x2c\x67\x01\xff\xf0\xff\xfa\x2c\x68\x01\xff\xf0";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Waits up to `timeoutMs` of real time for `condition`.
template <typename Condition>
bool WaitFor(int timeoutMs, Condition condition) {
    // Polled every millisecond on steady_clock; false means the deadline passed before the
    // condition held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The open is given a VirtualClock, so its 5 s are read off clock.now, which must end between 5000
// and 5099: the full wait, overshot by under 100 ms.
TEST(NetworkLineTest, AServerThatNeverNegotiatesIsGivenUpAfterFiveSeconds) {
    LocalServer server;  // connects, never says a word
    ASSERT_TRUE(server.Ok());
    VirtualClock clock;
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(clock);
    const Result opened = line->Open(server.Name("rfc2217"), kBaud);
    EXPECT_EQ(opened.status(), Status::kTimedOut);
    EXPECT_TRUE(Contains(opened.message(), "5秒内没有完成协商")) << opened.message();
    EXPECT_GE(clock.now, 5000u);
    EXPECT_LT(clock.now, 5100u);
    EXPECT_FALSE(line->IsOpen());
}

// One way an Open can fail: the name to open, what the test server does, and the status and
// message part the result must carry.
struct FailureCase {
    const char* what;
    std::string name;
    std::string serverSays;  // nothing: no server accepts
    bool serverCloses;       // after it has said it
    Status status;
    std::string reason;
};

// A port bound on 127.0.0.1 where nobody listens: a connection is refused.
class ClosedPort {
public:
    // Bound to a kernel-chosen loopback port but never listening, so connections to it are
    // refused, and holding the socket keeps the port from being taken while the object lives; if
    // bind fails, port stays 0.
    ClosedPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(fd); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string Name() const { return "tcp://127.0.0.1:" + std::to_string(port); }

private:
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
};

// One LocalServer serves every case, and each case ends with its client closed so the next Accept
// starts afresh.
TEST(NetworkLineTest, AFailedOpenSaysWhy) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    ClosedPort closed;
    const std::string farewell = "Device open failure: Value or file not found\r\n";
    const std::string said = "关闭了连接:Device open failure: Value or file not found";
    // A name without a port is refused before any connection; a silent bound port gives kNotFound;
    // a farewell followed by a close gives kDeviceGone quoting the farewell, with or without
    // Telnet bytes ahead of it.
    const std::vector<FailureCase> cases = {
        {"malformed name", "tcp://127.0.0.1", "", false, Status::kRefused, "不是有效的网络串口名称"},
        {"nobody listening", closed.Name(), "", false, Status::kNotFound, "拒绝连接"},
        {"raw server that cannot open its device", server.Name("tcp"), farewell, true, Status::kDeviceGone,
         said},
        {"RFC 2217 server that cannot open its device", server.Name("rfc2217"), "\xff\xfb\x03" + farewell,
         true, Status::kDeviceGone, said},
        {"RFC 2217 refused", server.Name("rfc2217"), "\xff\xfe\x2c", false, Status::kFailed,
         "不支持RFC 2217"},
    };
    for (const FailureCase& c : cases) {
        std::thread serving;
        if (!c.serverSays.empty()) {
            // Captures c by reference; the vector outlives the thread, which is joined before the
            // next case.
            serving = std::thread([&server, &c] {
                // Gives up without sending if no connection arrives within kServerWaitMs, as when
                // Open fails before connecting.
                if (server.Accept(kServerWaitMs) < 0) return;
                server.Send(c.serverSays);
                if (c.serverCloses) server.CloseClient();
            });
        }
        const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
        const Result opened = line->Open(c.name, kBaud);
        EXPECT_EQ(opened.status(), c.status) << c.what;
        EXPECT_TRUE(Contains(opened.message(), c.reason)) << c.what << ": " << opened.message();
        EXPECT_FALSE(line->IsOpen()) << c.what;
        // Joined before the next case so two threads never share the server; CloseClient then
        // drops any connection left open, and is harmless after the thread closed it, since it
        // sets client to -1.
        if (serving.joinable()) serving.join();
        server.CloseClient();
    }
}

TEST(NetworkLineTest, TheServerClosingTheConnectionIsAHangUp) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
    // Accept runs beside Open so the server holds its end of the connection and CloseClient has
    // something to end.
    std::thread accepting([&server] { server.Accept(kServerWaitMs); });
    ASSERT_TRUE(line->Open(server.Name("tcp"), kBaud).ok());
    accepting.join();
    std::atomic<int> hangUps{0};
    // The counter is atomic so WaitFor can read it here whatever thread the callback runs on.
    line->WatchHangUp([&hangUps] { ++hangUps; });

    server.CloseClient();
    EXPECT_TRUE(WaitFor(kServerWaitMs, [&hangUps] { return hangUps > 0; })) << "the watch missed the close";
    EXPECT_FALSE(line->DeviceGone()) << "the watch only tells; the line shows it when next used";
    // Waiting() is the use that notices the close: it reports nothing waiting, and from then on
    // DeviceGone() holds.
    EXPECT_EQ(line->Waiting(), 0u);
    EXPECT_TRUE(line->DeviceGone());
    const uint8_t byte = 0xAA;
    EXPECT_EQ(line->Write(&byte, 1, 100), 0u);
    line->Close();
    // Exactly one call: the close was reported once and Close() did not report it again.
    EXPECT_EQ(hangUps, 1);
}

// A zero-padded address means its decimal value: 127.0.0.010 is 127.0.0.10,
// not 127.0.0.8.
TEST(NetworkLineTest, AZeroPaddedAddressReachesItsDecimalHost) {
    constexpr in_addr_t k127_0_0_10 = 0x7F00000A;
    LocalServer server(k127_0_0_10);
    ASSERT_TRUE(server.Ok());
    std::atomic<bool> accepted{false};
    std::thread accepting([&server, &accepted] { accepted = server.Accept(kServerWaitMs) >= 0; });
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
    // Port() with the address spelled by hand, since Name() always writes 127.0.0.1.
    const Result opened = line->Open("tcp://127.0.0.010:" + std::to_string(server.Port()), kBaud);
    accepting.join();
    EXPECT_TRUE(opened) << opened.message();
    EXPECT_TRUE(accepted);
}

// 0xFF is Telnet's IAC: doubled on the way out, undoubled on the way in.
TEST(NetworkLineTest, Rfc2217CarriesIacBothWays) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    std::string received;
    // The server's script: agree to the option, wait for kStopSizeSent, send kFormatAcks, take
    // data until B arrives, then send x, a doubled 0xFF and y.
    std::thread serving([&server, &received] {
        if (server.Accept(kServerWaitMs) < 0) return;
        server.Send(kComPortAgreed);
        server.ReceiveUntil(kServerWaitMs,
                            [](const std::string& all) { return Contains(all, kStopSizeSent); });
        server.Send(kFormatAcks);
        received =
            server.ReceiveUntil(kServerWaitMs, [](const std::string& all) { return Contains(all, "B"); });
        server.Send("x\xff\xffy");
    });
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
    ASSERT_TRUE(line->Open(server.Name("rfc2217"), kBaud).ok());
    const uint8_t data[] = {'A', 0xFF, 'B'};
    // Write counts the caller's three bytes, though four go on the wire once the 0xFF is doubled.
    EXPECT_EQ(line->Write(data, sizeof data, 1000), sizeof data);
    EXPECT_TRUE(WaitFor(kServerWaitMs, [&line] { return line->Waiting() >= 3; }));
    uint8_t got[8] = {};
    EXPECT_EQ(line->Read(got, sizeof got), 3u);
    serving.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 3), "x\xffy");
    // Two literals because "\xffB" would be read as one hex escape that swallows the B.
    EXPECT_TRUE(Contains(received,
                         "A\xff\xff"
                         "B"))
        << "the data as sent";
}

// A hostile server: from `start` on it sends `block` again and again, as
// fast as the connection takes it, until the client goes, `limitBytes` are
// sent or `limitMs` of real time passed.
class FloodingServer {
public:
    FloodingServer(std::string start, std::string block, size_t limitBytes, int limitMs)
        : start(std::move(start)), block(std::move(block)), limitBytes(limitBytes), limitMs(limitMs) {}
    // Joins in the destructor body, before members are destroyed, so the thread never uses server
    // after it closes and no joinable std::thread is destroyed, which would call std::terminate.
    ~FloodingServer() {
        if (flooding.joinable()) flooding.join();
    }
    FloodingServer(const FloodingServer&) = delete;
    FloodingServer& operator=(const FloodingServer&) = delete;

    // Accepts the next connection and floods it once `trigger` has come from the client.
    void Serve(const std::string& trigger = "") {
        // trigger is captured by value: the default argument is a temporary gone once Serve
        // returns.
        flooding = std::thread([this, trigger] {
            const int client = server.Accept(kServerWaitMs);
            if (client < 0) return;
            if (!trigger.empty()) {
                server.ReceiveUntil(kServerWaitMs,
                                    [&trigger](const std::string& all) { return Contains(all, trigger); });
            }
            std::string first = start + block;
            const auto stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
            // Both limits are checked before each send, so the last send may pass limitBytes by up
            // to one block; sent counts what the kernel took.
            for (size_t sent = 0; sent < limitBytes && std::chrono::steady_clock::now() < stopAt;) {
                const std::string& bytes = sent == 0 ? first : block;
                const ssize_t count = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                // With MSG_NOSIGNAL a send to a closed client fails with an error instead of
                // raising SIGPIPE, and the flood ends.
                if (count <= 0) return;
                sent += static_cast<size_t>(count);
                if (static_cast<size_t>(count) < bytes.size()) return;  // the client went mid-block
            }
        });
    }
    std::string Name(const char* scheme) const { return server.Name(scheme); }
    bool Ok() const { return server.Ok(); }

private:
    LocalServer server;
    std::string start;
    std::string block;
    size_t limitBytes;
    int limitMs;
    std::thread flooding;
};

// Bytes 0, 1, ... 250, 0, 1, ...: a block length that is a multiple of 251
// keeps the count running across blocks, so a lost or repeated byte shows.
std::string CountingBlock() {
    // 251 × 256 = 64256 bytes, a multiple of 251: the last byte is 250 and the next block starts
    // again at 0.
    std::string block(251 * 256, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 251);
    return block;
}

TEST(NetworkLineTest, AFloodingServerIsHeldToTheReceiveBoundAndNothingIsLost) {
    // Up to 64 MiB or 60 s of flood, far beyond the 4 MiB read below, so the server is still
    // sending while the bound is checked.
    constexpr size_t kFloodBytes = 64 * 1024 * 1024;
    FloodingServer server("", CountingBlock(), kFloodBytes, 60000);
    ASSERT_TRUE(server.Ok());
    // The flood waits for go, so it starts only after Open has returned and a write has gone
    // through.
    server.Serve("go");
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
    ASSERT_TRUE(line->Open(server.Name("tcp"), kBaud).ok());
    const uint8_t go[] = {'g', 'o'};
    ASSERT_EQ(line->Write(go, sizeof go, 1000), sizeof go);

    size_t most = 0;
    // Records the highest Waiting() seen; it must reach kNetworkReceiveLimit and, by the next
    // check, never pass it.
    EXPECT_TRUE(WaitFor(kServerWaitMs, [&line, &most] {
        most = std::max(most, line->Waiting());
        return most >= kNetworkReceiveLimit;
    })) << "the flood never filled the line";
    EXPECT_EQ(most, kNetworkReceiveLimit);

    // Read on: every byte in order, none held beyond the bound.
    constexpr size_t kReadBytes = 4 * 1024 * 1024;
    std::vector<uint8_t> buffer(kReadChunk);
    size_t read = 0;
    bool inOrder = true;
    // Stops at 4 MiB read, at the first byte out of order, or once the line reports its device
    // gone.
    while (read < kReadBytes && inOrder && !line->DeviceGone()) {
        ASSERT_LE(line->Waiting(), kNetworkReceiveLimit);
        const size_t count = line->Read(buffer.data(), buffer.size());
        // Byte k of the stream must equal k mod 251: the 300th byte, k = 299, must be 48.
        for (size_t i = 0; i < count && inOrder; ++i) inOrder = buffer[i] == (read + i) % 251;
        read += count;
    }
    EXPECT_TRUE(inOrder) << "a byte lost or repeated near " << read;
    EXPECT_GE(read, kReadBytes);
    line->Close();  // the server's next send fails: it ends
}

TEST(NetworkLineTest, AnOpenKeepsItsDeadlineWhateverTheServerSends) {
    const std::string comPortAgreed = kComPortAgreed;
    // Requests refused once and never again answered, and Telnet's no-operation: no data at all.
    std::string storm;
    while (storm.size() < 64 * 1024) storm += "\xff\xfb\x01\xff\xf1\xff\xfd\x18\xff\xf1";
    const struct {
        const char* what;
        std::string block;
        size_t limitBytes;
    } cases[] = {
        {"an option storm", storm, SIZE_MAX},
        {"a flood of data", CountingBlock(), 256 * 1024 * 1024},
    };
    for (const auto& c : cases) {
        // 15 s outlasts the open's 5 s, so the server is still sending when the open gives up;
        // SIZE_MAX leaves only time to end the storm.
        FloodingServer server(comPortAgreed, c.block, c.limitBytes, 15000);
        ASSERT_TRUE(server.Ok());
        server.Serve();
        const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
        // Real time, as the line runs on the system clock: 5 to 8 s means the open kept its 5 s
        // whatever the server sent.
        const auto started = std::chrono::steady_clock::now();
        const Result opened = line->Open(server.Name("rfc2217"), kBaud);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
        EXPECT_EQ(opened.status(), Status::kTimedOut) << c.what << ": " << opened.message();
        EXPECT_GE(tookMs, 5000) << c.what;
        EXPECT_LT(tookMs, 8000) << c.what << ": the open's 5 s became " << tookMs << " ms";
    }
}

}  // namespace
