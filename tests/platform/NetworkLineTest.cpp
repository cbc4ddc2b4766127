// The network line against small servers of the test's own on 127.0.0.1; the
// line with ser2net and the simulator is tested in tests/integration.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LocalServer.h"
#include "platform/Clock.h"
#include "platform/NetworkLine.h"
#include "platform/Result.h"
#include "support/VirtualClock.h"

namespace {

constexpr uint32_t kBaud = 9600;
constexpr int kServerWaitMs = 5000;

const std::string kComPortAgreed = "\xff\xfd\x2c";  // IAC DO COM-PORT-OPTION
const std::string kStopSizeSent = std::string("\xff\xfa\x2c\x04\x01\xff\xf0", 7);
const std::string kFormatAcks =
    std::string("\xff\xfa\x2c\x65\x00\x00\x25\x80\xff\xf0", 10) +
    "\xff\xfa\x2c\x66\x08\xff\xf0\xff\xfa\x2c\x67\x01\xff\xf0\xff\xfa\x2c\x68\x01\xff\xf0";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Waits up to `timeoutMs` of real time for `condition`.
template <typename Condition>
bool WaitFor(int timeoutMs, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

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

TEST(NetworkLineTest, AFailedOpenSaysWhy) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    ClosedPort closed;
    const std::string farewell = "Device open failure: Value or file not found\r\n";
    const std::string said = "关闭了连接:Device open failure: Value or file not found";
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
            serving = std::thread([&server, &c] {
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
        if (serving.joinable()) serving.join();
        server.CloseClient();
    }
}

TEST(NetworkLineTest, TheServerClosingTheConnectionIsAHangUp) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    const std::unique_ptr<SerialLine> line = MakeNetworkLine(SystemClock());
    std::thread accepting([&server] { server.Accept(kServerWaitMs); });
    ASSERT_TRUE(line->Open(server.Name("tcp"), kBaud).ok());
    accepting.join();
    std::atomic<int> hangUps{0};
    line->WatchHangUp([&hangUps] { ++hangUps; });

    server.CloseClient();
    EXPECT_TRUE(WaitFor(kServerWaitMs, [&hangUps] { return hangUps > 0; })) << "the watch missed the close";
    EXPECT_FALSE(line->DeviceGone()) << "the watch only tells; the line shows it when next used";
    EXPECT_EQ(line->Waiting(), 0u);
    EXPECT_TRUE(line->DeviceGone());
    const uint8_t byte = 0xAA;
    EXPECT_EQ(line->Write(&byte, 1, 100), 0u);
    line->Close();
    EXPECT_EQ(hangUps, 1);
}

// 0xFF is Telnet's IAC: doubled on the way out, undoubled on the way in.
TEST(NetworkLineTest, Rfc2217CarriesIacBothWays) {
    LocalServer server;
    ASSERT_TRUE(server.Ok());
    std::string received;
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
    EXPECT_EQ(line->Write(data, sizeof data, 1000), sizeof data);
    EXPECT_TRUE(WaitFor(kServerWaitMs, [&line] { return line->Waiting() >= 3; }));
    uint8_t got[8] = {};
    EXPECT_EQ(line->Read(got, sizeof got), 3u);
    serving.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 3), "x\xffy");
    EXPECT_TRUE(Contains(received,
                         "A\xff\xff"
                         "B"))
        << "the data as sent";
}

}  // namespace
