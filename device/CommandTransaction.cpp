// The command transaction: one text command out, its reply collected and
// logged. The shape of an exchange:
//
//   PC:   [purge] AT$UART?\r\n   .. 350 ms ..  poll poll poll ...
//   DTU:                            +UART:9600,8,0,1,0\r\n   (a query)
//                                   OK\r\n                   (a setting)
//
// Collection waits on only while everything received so far is one unfinished
// line that began with '+' at the very first byte; any other reply is taken as
// it stands after the first poll that received bytes, and a device that has
// said nothing after 350 ms gets no further wait. Only empty polls use up the
// budget, so a '+' line may arrive in pieces.
//
// Fast replies replace only the fixed wait: the bytes are read as they come
// until the answer is complete (a line feed after a '+', an "OK" or an
// "ERROR") and the line has then been quiet for 20 ms, and the collection
// below examines them as its first poll. A device that has not completed its
// answer within 350 ms is collected exactly as with the fixed wait, and so is
// the next command: a late answer may still be on its way, and taken for the
// next command's it would end that transaction before the device has even
// read the command, which the purge of the one after could then discard.
//
// A late answer must never be taken for the next command's: after a command
// that got no complete answer, the next one first waits until the line has
// been quiet for 500 ms (2 s at most) and discards what came meanwhile.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "device/DtuDevice.h"
#include "device/LogMasking.h"
#include "platform/Clock.h"
#include "platform/FixedText.h"
#include "platform/Texts.h"

namespace {

constexpr size_t kMinCommandLength = 2;  // the closing "\r\n"
constexpr uint32_t kReplyWaitMs = 350;
constexpr uint32_t kEmptyPollMs = 10;
constexpr int kEmptyPollBudget = 100;
constexpr uint32_t kQuietGapMs = 20;
constexpr uint32_t kFastPollMs = 2;
// The '+' line area: 99 characters and a terminator. The device's lines are
// shorter, line feed included; a longer one ends the collection as unusable.
constexpr size_t kPlusLineSize = 100;
// "CMD->" and "ACK->" lines are cut to this area (127 bytes shown); the usual
// commands and replies fit.
constexpr size_t kLogLineSize = 128;
constexpr const char* kTimeoutReply = "timeout";
// Bytes came, but the first was a zero, which ends the reply text: shown escaped.
constexpr const char* kZeroByteReplyLine = "ACK->\\x00";
constexpr const char* kRestartCommand = "AT$RESTART=1#\r\n";
constexpr uint32_t kRestartSettleMs = 1000;
constexpr uint32_t kLateQuietMs = 500;
constexpr uint32_t kLateWaitLimitMs = 2000;

static_assert(kPlusLineSize + 1 < CDtuDevice::kReplySize,
              "a completed '+' line and its line feed fit the reply");

bool ContainsNoCase(std::string_view text, std::string_view word) {
    const auto equalNoCase = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), equalNoCase) != text.end();
}

// Formats "<prefix><text>" into the log line area (cut to fit), hides a password
// and logs it.
void LogExchangeLine(CDtuDevice& device, const char* prefix, std::string_view text, std::string_view command,
                     LogLineKind kind) {
    char line[kLogLineSize];
    const int shown = static_cast<int>(std::min(text.size(), kLogLineSize));
    std::snprintf(line, sizeof line, "%s%.*s", prefix, shown, text.data());
    MaskPassword(command, line, kind);
    device.LogLine(line);
}

// True once `received` holds a line feed behind a '+', an "OK" or an "ERROR":
// the answer the fast wait looks for.
bool AnswerComplete(std::string_view received) {
    const size_t start = std::min({received.find('+'), received.find("OK"), received.find("ERROR")});
    return start != std::string_view::npos && received.find('\n', start) != std::string_view::npos;
}

}  // namespace

Result CDtuDevice::SendCommand(const char* command, char* reply) {
    const size_t length = std::strlen(command);
    if (length < kMinCommandLength) return Result::Failure(Status::kRefused, Text(TextId::kCommandTooShort));
    if (ReportIfGone()) return DeviceGoneResult();

    if (answerMissing) DiscardLateAnswer();
    LogExchangeLine(*this, "CMD->", std::string_view(command, length - kMinCommandLength), command,
                    LogLineKind::Command);
    Purge(kPurgeRx);
    Purge(kPurgeTx);
    const size_t written = WriteBytes(reinterpret_cast<const uint8_t*>(command), length);
    // The write is where a just-pulled adapter usually shows; no reply can come.
    if (ReportIfGone()) return DeviceGoneResult();
    // The device holds the start of a command (a write time-out, flow control
    // held): whatever it makes of it, this is no command sent. A closed port
    // has said so in its box already.
    if (written < length && IsOpen()) {
        if (reply) std::memset(reply, 0, kReplySize);
        return PartlySent(written, length);
    }
    if (!reply) return Result::Ok();

    std::memset(reply, 0, kReplySize);
    size_t staged = 0;
    if (fastReplies && !lastAnswerLate) {
        staged = AwaitAnswer(reply);
        lastAnswerLate = !AnswerComplete(std::string_view(reply, staged));
    } else {
        clock.SleepMs(kReplyWaitMs);
        lastAnswerLate = false;
    }
    const CollectedReply collected = CollectReply(reply, staged);
    answerMissing = !AnswerComplete(std::string_view(reply, strnlen(reply, kReplySize)));
    if (ReportIfGone()) return DeviceGoneResult();

    Result result = collected.result;
    // A complete '+' line is an answer whatever its fields hold (an APN user or
    // a heartbeat text may well contain "error"); any other reply that says
    // "error" is the device refusing the command.
    if (!collected.lineComplete && ContainsNoCase(reply, "error"))
        result = Result::Failure(Status::kNoAnswer, Text(TextId::kDeviceRefusedCommand));
    LogReply(command, reply, collected);
    return result;
}

Result CDtuDevice::PartlySent(size_t written, size_t length) {
    LogText(Text(TextId::kCommandPartlySentLine, {std::to_string(written), std::to_string(length)}));
    // What the device makes of the cut command may still arrive.
    answerMissing = true;
    return Result::Failure(Status::kPartlySent, Text(TextId::kCommandPartlySent));
}

size_t CDtuDevice::AwaitAnswer(char* reply) {
    const uint64_t start = clock.NowMs();
    uint64_t lastArrival = start;
    size_t held = 0;
    bool complete = false;
    for (;;) {
        const uint64_t now = clock.NowMs();
        if (complete ? now - lastArrival >= kQuietGapMs : now - start >= kReplyWaitMs) break;
        const size_t waiting = held + 1 < kReplySize ? InputWaiting() : 0;
        if (waiting > 0) {
            const size_t received =
                ReadBytes(reinterpret_cast<uint8_t*>(reply + held), std::min(waiting, kReplySize - 1 - held));
            if (received == 0) break;  // the line lost the bytes it reported
            held += received;
            lastArrival = clock.NowMs();
            complete = AnswerComplete(std::string_view(reply, held));
        } else if (held + 1 == kReplySize || line->DeviceGone()) {
            break;  // the area is full: the collection takes it from here
        } else {
            clock.SleepMs(kFastPollMs);
        }
    }
    return held;
}

void CDtuDevice::DiscardLateAnswer() {
    const uint64_t start = clock.NowMs();
    uint64_t lastArrival = start;
    for (;;) {
        if (InputWaiting() > 0) {
            Purge(kPurgeRx);
            lastArrival = clock.NowMs();
        }
        const uint64_t now = clock.NowMs();
        if (now - lastArrival >= kLateQuietMs || now - start >= kLateWaitLimitMs || line->DeviceGone()) break;
        clock.SleepMs(kEmptyPollMs);  // a chattering line too: the wait sleeps, it never spins
    }
    answerMissing = false;
}

CDtuDevice::CollectedReply CDtuDevice::CollectReply(char* reply, size_t staged) {
    size_t held = 0;  // bytes stored in the reply area, from its start
    int budget = kEmptyPollBudget;
    bool lineStarted = false;
    char plusLine[kPlusLineSize] = {};
    size_t lineLength = 0;
    bool silent = true;

    for (;;) {
        const size_t waiting = staged > 0 ? staged : InputWaiting();
        if (waiting == 0) {
            if (line->DeviceGone()) break;  // the caller reports it
            clock.SleepMs(kEmptyPollMs);
            --budget;
        } else {
            // Never more than the area holds (its last byte stays the terminator);
            // the rest stays queued for the next poll or the next command's purge.
            // Staged bytes are already in the area, from its start.
            const size_t first = held;
            held += staged > 0 ? staged
                               : ReadBytes(reinterpret_cast<uint8_t*>(reply + first),
                                           std::min(waiting, kReplySize - 1 - first));
            staged = 0;
            const size_t received = held - first;
            if (received == 0) break;  // the line lost the bytes it reported
            silent = false;
            for (size_t i = first; i < first + received; ++i) {
                const char byte = reply[i];
                if (!lineStarted) {
                    // Anything before a '+' makes the reply one to take as it stands.
                    if (byte == '+') {
                        lineStarted = true;
                        plusLine[lineLength++] = byte;
                    } else {
                        held = 0;
                    }
                } else if (byte == '\n') {
                    const size_t copied = CopyText(reply, kReplySize, std::string_view(plusLine, lineLength));
                    reply[copied] = '\n';  // copied < kPlusLineSize: the line feed and a zero fit
                    return {Result::Ok(), true, true, false};
                } else if (lineLength + 1 == kPlusLineSize) {
                    // Longer than any device line: no usable answer.
                    return {Result::Failure(Status::kNoAnswer, Text(TextId::kAnswerLineTooLong)), true, false,
                            false};
                } else {
                    plusLine[lineLength++] = byte;
                }
            }
        }
        if (held == 0 || reply[held - 1] == '\0' || budget == 0) break;
    }

    if (budget == 0) {
        CopyText(reply, kReplySize, kTimeoutReply);
        return {Result::Failure(Status::kTimedOut, Text(TextId::kAnswerTimedOut)), lineStarted, false, false};
    }
    return {Result::Ok(), lineStarted, false, silent};
}

// A '+' line is logged whole. Any other reply only from its "OK" (or, failing
// that, "ERROR,") up to the next line feed; the reply is cut there as well.
// A reply with neither is no answer the callers can use: it is logged as it
// came, so that the log shows what the device said instead, or that it said
// nothing within the wait.
void CDtuDevice::LogReply(const char* command, char* reply, const CollectedReply& collected) {
    if (collected.lineStarted) {
        if (reply[0] != '\0') LogExchangeLine(*this, "ACK->", reply, command, LogLineKind::Reply);
        return;
    }
    char* match = std::strstr(reply, "OK");
    if (!match) match = std::strstr(reply, "ERROR,");
    if (!match) {
        if (reply[0] != '\0')
            LogExchangeLine(*this, "ACK->", reply, command, LogLineKind::Reply);
        else if (!collected.silent)
            LogText(kZeroByteReplyLine);
        else if (IsOpen())  // a closed port has said so in its box
            LogText(Text(TextId::kNoAnswerWithin, {std::to_string(kReplyWaitMs)}));
        return;
    }
    if (char* lineFeed = std::strchr(match, '\n')) lineFeed[1] = '\0';
    LogExchangeLine(*this, "ACK->", match, command, LogLineKind::Reply);
}

Result CDtuDevice::RestartDevice() {
    const Result sent = SendCommand(kRestartCommand, nullptr);
    // A cut command restarts nothing: there is no restart to wait for.
    if (sent.status() == Status::kPartlySent) return sent;
    clock.SleepMs(kRestartSettleMs);
    Purge(kPurgeRx);
    return sent;
}
