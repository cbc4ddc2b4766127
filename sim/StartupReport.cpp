/*
 * Builds the timed debug report from the parameter store and hands it out as the clock passes.
 * Start queues the fixed start-up lines, then for each used channel either a CONNECTING and
 * CONNECTED pair or NO SERVER, each at restartUs plus a fixed offset. It also gathers one
 * heartbeat line per channel that has a server. NextUs tells the caller when to call again, and
 * Take returns all that is due while moving the heartbeat schedule on. Stop empties both queues.
 */
#include "sim/StartupReport.h"

#include <algorithm>
#include <charconv>

#include "sim/DtuCommands.h"

namespace {

constexpr uint64_t kUsPerMs = 1000;
constexpr uint64_t kPowerOnMs = 1500;
constexpr uint64_t kSimReadyMs = 1800;
constexpr uint64_t kRegisteredMs = 2200;
constexpr uint64_t kSignalMs = 2300;
constexpr uint64_t kFirstChannelMs = 2500;
constexpr uint64_t kConnectTakesMs = 300;
constexpr uint64_t kChannelGapMs = 500;
constexpr int kChannels = 5;  // "SERVER1" to "SERVER5"
constexpr char kSignalQuality[] = "24";
constexpr char kLineEnd[] = "\r\n";

std::string Value(const ParamStore& store, const std::string& key) {
    const std::string* value = store.Find(key);
    return value != nullptr ? *value : std::string();
}

// The whole text must be digits: "30" gives 30, while "30s", "" or an overflow give 0, which means
// no heartbeats.
uint64_t Seconds(const std::string& text) {
    uint64_t seconds = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return failure == std::errc() && end == text.data() + text.size() ? seconds : 0;
}

// Channel 1 is always used and names the protocol; 2 to 5 when their flag is '1'.
struct Channel {
    int number;
    std::string address;
    std::string port;
};

// Channel 1 is kept whatever its first field says. Missing fields read as empty, which later gives
// NO SERVER.
std::vector<Channel> UsedChannels(const ParamStore& store) {
    std::vector<Channel> used;
    for (int number = 1; number <= kChannels; ++number) {
        const std::vector<std::string> fields =
            SplitValues(Value(store, "SERVER" + std::to_string(number)), 3);
        const auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
        if (number > 1 && field(0) != "1") continue;
        used.push_back(Channel{number, field(1), field(2)});
    }
    return used;
}

}  // namespace

void StartupReport::Start(const ParamStore& store, uint64_t restartUs) {
    Stop();
    // Stop has already ended any earlier report, so a restart with DBGMODE off leaves nothing
    // queued.
    if (Value(store, "DBGMODE") != "1") return;
    const auto add = [&](uint64_t afterMs, const std::string& text) {
        // Offsets are in milliseconds: POWER ON falls at restartUs + 1500 * 1000.
        lines.push_back(Line{restartUs + afterMs * kUsPerMs, kPrefix + text + kLineEnd});
    };
    const std::string protocol = SplitValues(Value(store, "SERVER1"), 3).front();
    add(kPowerOnMs, "POWER ON, " + std::string(kSimVersionText));
    add(kSimReadyMs, "SIM CARD READY");
    add(kRegisteredMs, "NETWORK REGISTERED, APN " + SplitValues(Value(store, "APN"), 3).front());
    add(kSignalMs, std::string("SIGNAL CSQ ") + kSignalQuality);

    const std::string heartbeat = SplitValues(Value(store, "HBHEAD"), 2).front();
    // Only used channels advance the time. With channels 1 and 3 used, CH1 comes at 2500 and 2800
    // ms and CH3 at 3000 and 3300 ms, so the queue stays in time order.
    uint64_t atMs = kFirstChannelMs;
    for (const Channel& channel : UsedChannels(store)) {
        const std::string name = "CH" + std::to_string(channel.number);
        if (channel.address.empty() || channel.port.empty()) {
            add(atMs, name + " NO SERVER");
        } else {
            const std::string server = channel.address + ":" + channel.port;
            add(atMs, name + " CONNECTING " + protocol + " " + server);
            add(atMs + kConnectTakesMs, name + " CONNECTED " + server);
            heartbeats.push_back(kPrefix + name + " HEARTBEAT " + heartbeat + kLineEnd);
        }
        atMs += kChannelGapMs;
    }
    // HBTIME 30 gives 30 * 1000 * 1000 = 30000000 µs.
    heartbeatPeriodUs = Seconds(Value(store, "HBTIME")) * 1000 * kUsPerMs;
    // A heartbeat exists only after a CONNECTED line was queued, so lines.back() is that channel's
    // last line. The first beat comes one period after it.
    if (!heartbeats.empty() && heartbeatPeriodUs > 0) nextHeartbeatUs = lines.back().atUs + heartbeatPeriodUs;
}

void StartupReport::Stop() {
    lines.clear();
    heartbeats.clear();
    heartbeatPeriodUs = 0;
    nextHeartbeatUs = kNever;
}

uint64_t StartupReport::NextUs() const {
    // The earlier of the next queued line and the next heartbeat; kNever when neither is
    // scheduled.
    return std::min(lines.empty() ? kNever : lines.front().atUs, nextHeartbeatUs);
}

std::string StartupReport::Take(uint64_t nowUs) {
    std::string due;
    // Lines were queued in rising time, so popping from the front stops at the first line not yet
    // due.
    while (!lines.empty() && lines.front().atUs <= nowUs) {
        due += lines.front().text;
        lines.pop_front();
    }
    // Catches up on missed periods. With a 30 s period and nowUs 65 s past the due time, three
    // rounds of heartbeats come out. A zero period never moves nextHeartbeatUs from kNever.
    while (nextHeartbeatUs <= nowUs) {
        for (const std::string& beat : heartbeats) due += beat;
        nextHeartbeatUs += heartbeatPeriodUs;
    }
    return due;
}
