// The connect dialog's logic against the fake toolkit: an endless bar while
// it waits, every attempt made when none succeeds, and a cancel that stops
// the handshake and waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "res/ConnectDialogIds.h"
#include "res/Templates.h"
#include "support/FakeToolkit.h"
#include "support/ScriptedLine.h"
#include "support/VirtualClock.h"
#include "window/ConnectDlg.h"

namespace ids = connect_dialog;

namespace {

constexpr int kTickLimit = 20'000;  // 1 ms each: far beyond a handshake on a silent line

class ConnectTest : public testing::Test {
protected:
    // The scripted line is handed to the device, which owns it; `line` keeps a plain pointer to it
    // for scripting. The port must open on the virtual clock before either dialog test runs.
    ConnectTest() {
        auto scripted = std::make_unique<ScriptedLine>(clock);
        line = scripted.get();
        device = std::make_unique<CDtuDevice>(std::move(scripted), clock, params);
        EXPECT_TRUE(device->OpenPort("ttyS9", 9600).ok());
    }
    DtuParams params{};
    VirtualClock clock;
    ScriptedLine* line = nullptr;
    std::unique_ptr<CDtuDevice> device;
    FakeToolkit toolkit;
};

// A progress maximum of zero is the endless bar. The loop fires every timer each millisecond until
// the dialog ends or the tick limit runs out. It walks a copy of the timer map, so a timer that
// adds or removes timers during its call does not disturb the loop.
TEST_F(ConnectTest, ASilentDeviceEndsTheDialogCancelledAfterEveryAttempt) {
    bool endless = false;
    bool ended = false;
    toolkit.Script(kConnectDialog.id, [&](FakeDialog& dialog) {
        endless = dialog.Fake().At(ids::kProgress).progressMaximum == 0;
        for (int tick = 0; tick < kTickLimit && !dialog.Ended(); ++tick) {
            for (auto& [id, timer] : std::map<int, std::function<void()>>(toolkit.timers)) timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended = dialog.Ended();
    });
    const std::unique_ptr<Dialog> dialog = toolkit.CreateDialog(kConnectDialog);
    CConnectDlg connect(*dialog, toolkit, *device);
    // Once the attempts are spent, Run reports failure, no timer is left, and configMode is back
    // to 0.
    EXPECT_FALSE(connect.Run());
    EXPECT_TRUE(endless);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(toolkit.timers.empty());
    EXPECT_EQ(device->configMode.load(), 0);
}

TEST_F(ConnectTest, CancelStopsTheHandshakeAndWaitsForIt) {
    bool closed = false;
    // The script cancels at once, and Cancel reports that the dialog closed. Run must still return
    // false with every timer gone.
    toolkit.Script(kConnectDialog.id, [&](FakeDialog& dialog) { closed = dialog.Cancel(); });
    const std::unique_ptr<Dialog> dialog = toolkit.CreateDialog(kConnectDialog);
    CConnectDlg connect(*dialog, toolkit, *device);
    EXPECT_FALSE(connect.Run());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(toolkit.timers.empty());
}

}  // namespace
