#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"
#include "platform/UiHooks.h"
#include "platform/posix/TermiosLine.h"

// A CDtuDevice over the program's line (a terminal or a serial device
// server's port) and the real clock, as the programs build it, with its log
// and message boxes recorded.
struct LinkRig {
    LinkRig() {
        device.onLog = &RecordLog;
        device.onLogContext = this;
        Boxes().clear();
        SetMessageBoxHook(&RecordBox);
    }
    ~LinkRig() { SetMessageBoxHook(nullptr); }
    LinkRig(const LinkRig&) = delete;
    LinkRig& operator=(const LinkRig&) = delete;

    static void RecordLog(const char* text, void* context) {
        static_cast<LinkRig*>(context)->log.push_back(text);
    }
    static void RecordBox(const char* text, const char* caption) {
        Boxes().push_back(std::string(caption) + "|" + text);
    }
    static std::vector<std::string>& Boxes() {
        static std::vector<std::string> boxes;
        return boxes;
    }

    // The log as one text.
    std::string LogText() const {
        std::string all;
        for (const std::string& text : log) all += text;
        return all;
    }
    // How many log calls contain `part`.
    size_t LogCount(const std::string& part) const {
        size_t count = 0;
        for (const std::string& text : log) count += text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    static constexpr int kStopperLookMs = 10;

    // The handshake with a stop flag that another thread sets after
    // `stopAfterMs`, so that no test waits the minute a silent device costs.
    Result HandshakeStoppedAfter(int stopAfterMs) {
        std::atomic<bool> stop{false};
        std::thread stopper([&stop, stopAfterMs] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stopAfterMs);
            while (!stop && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kStopperLookMs));
            }
            stop = true;
        });
        Result result = device.EnterConfigMode(stop);
        stop = true;
        stopper.join();
        return result;
    }

    // One transaction with a fresh reply area.
    Result Send(const std::string& command) {
        reply.assign(CDtuDevice::kReplySize, '\0');
        Result result = device.SendCommand(command.c_str(), reply.data());
        reply.resize(reply.find('\0') == std::string::npos ? reply.size() : reply.find('\0'));
        return result;
    }

    DtuParams params{};
    CDtuDevice device{MakePortLine(), SystemClock(), params};
    std::vector<std::string> log;  // one entry per sink call
    std::string reply;
};
