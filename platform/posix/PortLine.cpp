/*
 * Makes one SerialLine that serves both kinds of port name. A name with a network scheme goes to
 * the network line, and any other name to the terminal line. Each call goes to `current`. The
 * hang-up callback is kept here and handed to whichever line Open picks.
 */
#include "platform/PortLine.h"

#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/posix/NetworkLine.h"
#include "platform/posix/NetworkPortName.h"
#include "platform/posix/TermiosLine.h"

namespace {

// Both lines stay made; the one chosen by the last Open serves every call
// until the next Open, so a hang-up watch set before it follows it over.
class PortLine final : public SerialLine {
public:
    // The network line does all its waiting through SystemClock().
    PortLine() : terminal(MakeTermiosLine()), network(MakeNetworkLine(SystemClock())) {}

    Result Open(const std::string& name, uint32_t baud) override {
        // The line used before is closed first, so switching kinds never leaves the other port
        // open.
        current->Close();
        current = HasNetworkScheme(name) ? network.get() : terminal.get();
        // The watch is handed over before Open, so the chosen line has it when the port opens.
        current->WatchHangUp(onHangUp);
        return current->Open(name, baud);
    }
    void Close() override { current->Close(); }
    bool IsOpen() const override { return current->IsOpen(); }
    size_t Waiting() override { return current->Waiting(); }
    size_t Read(uint8_t* buffer, size_t length) override { return current->Read(buffer, length); }
    size_t Write(const uint8_t* data, size_t length, uint32_t timeoutMs) override {
        return current->Write(data, length, timeoutMs);
    }
    void Purge(bool rx, bool tx) override { current->Purge(rx, tx); }
    bool DeviceGone() const override { return current->DeviceGone(); }
    Result SetFrame(const CharFrame& frame) override { return current->SetFrame(frame); }
    void WatchHangUp(std::function<void()> notify) override {
        // It is kept so that a later Open can pass it on to the line that Open picks.
        onHangUp = std::move(notify);
        current->WatchHangUp(onHangUp);
    }

private:
    std::unique_ptr<SerialLine> terminal;
    std::unique_ptr<SerialLine> network;
    // `terminal` is declared above this field, so it is built first. Until the first Open, every
    // call goes to the terminal line.
    SerialLine* current = terminal.get();
    std::function<void()> onHangUp;
};

}  // namespace

std::unique_ptr<SerialLine> MakePortLine() {
    return std::make_unique<PortLine>();
}
