/*
 * Drives the serial monitor on an open CDtuDevice. Poll drains arrived bytes through a LineFramer,
 * and Send writes a command and records it as a sent line. Both pass their new lines through Keep
 * into a bounded history, which Transcript prints with times from the base fixed at construction.
 */
#include "device/SerialMonitor.h"

#include "device/DtuDevice.h"
#include "device/FreeCommandLine.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

SerialMonitor::SerialMonitor(CDtuDevice& device, MonitorTimeBase base) : device(device), base(base) {}

SerialMonitor::SerialMonitor(CDtuDevice& device)
    : SerialMonitor(device, MonitorTimeBase{device.TheClock().NowMs(), LocalMsOfDay()}) {}

Result SerialMonitor::Poll(std::vector<MonitorLine>& fresh) {
    if (!device.IsOpen()) return Result::Failure(Status::kRefused, Text(TextId::kPortNotOpen));
    const size_t first = fresh.size();
    Clock& clock = device.TheClock();
    uint8_t buffer[kReadChunk];
    bytesLastPoll = 0;
    // The limit is checked before each read, so one poll may pass kMaxBytesPerPoll by up to one
    // chunk. Each chunk is stamped with the clock time just after it was read.
    while (bytesLastPoll < kMaxBytesPerPoll) {
        const size_t got = device.ReadArrived(buffer, sizeof buffer);
        if (got == 0) break;
        framer.Take(std::string_view(reinterpret_cast<const char*>(buffer), got), clock.NowMs(), fresh);
        bytesLastPoll += got;
    }
    // Waiting() is what notices a hang-up when nothing arrives.
    const bool gone = device.CheckDeviceGone();
    // A gone port forces the partial line out, so its bytes are shown before the failure is
    // returned.
    framer.Flush(clock.NowMs(), fresh, gone);
    Keep(fresh, first);
    if (gone) return CDtuDevice::DeviceGoneResult();
    return Result::Ok();
}

Result SerialMonitor::Wait(std::vector<MonitorLine>& fresh) {
    Result polled = Poll(fresh);
    // Sleeps only after a successful poll that read nothing, so a busy port is drained without
    // pauses.
    if (polled && bytesLastPoll == 0) device.TheClock().SleepMs(kIdleSleepMs);
    return polled;
}

Result SerialMonitor::Send(std::string_view utf8, std::vector<MonitorLine>& fresh) {
    // The text is judged before the port, so a bad command reports its own error even while the
    // port is closed.
    if (Result sendable = CheckFreeCommandLine(utf8); !sendable) return sendable;
    if (!device.IsOpen()) return Result::Failure(Status::kRefused, Text(TextId::kPortNotOpen));
    const std::string command = FreeCommandLine(utf8);
    if (command.empty()) return Result::Ok();
    const size_t written =
        device.WriteBytes(reinterpret_cast<const uint8_t*>(command.data()), command.size());
    if (written != command.size()) {
        if (device.CheckDeviceGone()) return CDtuDevice::DeviceGoneResult();
        return Result::Failure(Status::kPartlySent, Text(TextId::kCommandPartlySent));
    }
    const size_t first = fresh.size();
    fresh.push_back(MonitorLine{device.TheClock().NowMs(), command, true});
    Keep(fresh, first);
    return Result::Ok();
}

void SerialMonitor::Keep(std::vector<MonitorLine>& fresh, size_t from) {
    // Only the lines appended from `from` on are new; the caller's earlier entries in `fresh` are
    // not copied again.
    for (size_t i = from; i < fresh.size(); ++i) lines.push_back(fresh[i]);
    while (lines.size() > kMaxLinesKept) {
        lines.pop_front();
        ++dropped;
    }
}

void SerialMonitor::Clear() {
    lines.clear();
}

std::string SerialMonitor::Transcript(MonitorView view) const {
    std::string text;
    for (const MonitorLine& line : lines) text += MonitorLineWithTime(line, view, base) + '\n';
    return text;
}
