#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ParamTransfer.h"
#include "tests/integration/LinkRig.h"
#include "tests/integration/ReadWriteSimStore.h"
#include "tests/integration/ServedSim.h"
#include "tests/integration/SimFixture.h"

// A parameter read or write against quorvel-dtusim over a real pseudo-terminal,
// with the device built as the programs build it.

inline void PrintTo(Status status, std::ostream* out) {
    switch (status) {
        case Status::kOk:
            *out << "kOk";
            return;
        case Status::kFailed:
            *out << "kFailed";
            return;
        case Status::kDeviceGone:
            *out << "kDeviceGone";
            return;
        case Status::kNoAnswer:
            *out << "kNoAnswer";
            return;
        case Status::kRefused:
            *out << "kRefused";
            return;
        default:
            *out << "status " << static_cast<int>(status);
    }
}

// The custom command page's one ticked line in these tests, as the window
// hands it in: the reader and the writer send it at the end of a complete
// run. The simulator answers it.
inline const std::string kCustomLine = "AT$VERSION?";

// The lines a write of the defaults block (ApplyParamDefaults) sends, in order.
inline const std::vector<std::string> kDefaultBlockWrite = {
    "AT$UART=9600,8,0,1,0#", "AT$DFI=100#",
    "AT$APN=CMNET,,#",       "AT$WKPH=13812345678,,,,#",
    "AT$PSWDAUTH=0#",        "AT$DTUID=00000000001,0#",
    "AT$DBGMODE=0#",         "AT$HBTIME=300#",
    "AT$HBHEAD=@@,0#",       "AT$REDIALGAP=8#",
    "AT$WKMODE=0#",          "AT$MDBCOLL=2,60#",
    "AT$MDBCMD=0#",          "AT$SERVER1=TCP,192.168.1.1,6000#",
    "AT$SERVER2=0,,#",       "AT$SERVER3=0,,#",
    "AT$SERVER4=0,,#",       "AT$SERVER5=0,,#",
};

constexpr int kReadWriteBaud = 9600;
// A device that answers does so within a few handshake cycles.
constexpr int kReadWriteHandshakeStopMs = 3000;
// The trace file lags the answers a little; generous for a loaded machine.
constexpr int kReadWriteTraceWaitMs = 5000;

class ReadWriteRig {
public:
    // Every rig has a settings file of its own, so that no config.ini beside
    // the test program decides about the restart after a write.
    ReadWriteRig() { SetSettingsFile(SettingsPath()); }
    ~ReadWriteRig() { SetSettingsFile(""); }
    ReadWriteRig(const ReadWriteRig&) = delete;
    ReadWriteRig& operator=(const ReadWriteRig&) = delete;

    // Starts the simulator with `store` (nothing: factory values), opens the
    // port (through `route`) and runs the handshake, as the window does before
    // a read or write.
    void Start(const std::vector<std::string>& options, const SimStore& store = {},
               Route route = Route::kLocal) {
        std::string port;
        ASSERT_NO_FATAL_FAILURE(StartRoute(route, sim, server, WithSimStore(sim, options, store), port));
        if (::testing::Test::IsSkipped()) return;
        ASSERT_TRUE(link.device.OpenPort(port, kReadWriteBaud).ok()) << port << "\n" << link.LogText();
        ASSERT_TRUE(link.HandshakeStoppedAfter(kReadWriteHandshakeStopMs).ok()) << link.LogText();
    }

    // Ticks the custom command page's one line for the runs that follow.
    void TickCustomLine() { customLines = {kCustomLine + "\r\n"}; }

    // The settings file: section "PC" as bytes (GBK, CRLF), as a user leaves it.
    std::string SettingsPath() const { return sim.Folder() + "/config.ini"; }
    void WriteSettings(const std::string& bytes) const {
        std::ofstream(SettingsPath(), std::ios::binary) << bytes;
    }

    DtuParams& Block() { return link.params; }
    Status Read() { return ReadDeviceParams(link.device, customLines).status(); }
    Status Write() { return WriteDeviceParams(link.device, customLines).status(); }

    // The command lines the simulator received (without "\r\n"), once they
    // equal `expected` or the wait ran out.
    std::vector<std::string> Received(const std::vector<std::string>& expected) const {
        WaitUntil(kReadWriteTraceWaitMs, [&] { return sim.ReceivedCommands() == expected; });
        return sim.ReceivedCommands();
    }

    // The simulator goes after the device, as a program closes its port
    // before the adapter is pulled; ser2net between them.
    SimProcess sim;
    Ser2netProcess server;
    LinkRig link;

private:
    CustomLines customLines;  // none until TickCustomLine
};
