// The main window's buttons and menu items through the link's states,
// against the fake controls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "res/Templates.h"
#include "support/FakeControls.h"
#include "window/LinkState.h"

namespace ids = main_dialog;
namespace menu = main_menu;

namespace {

// The enabled state of every button and menu item the link decides, in one line:
// open close settings connect read write restart version | open close read write compare.
std::string States(const FakeControls& controls) {
    // One character per control, '1' when enabled. Buttons come before the bar and menu items
    // after it, in the order of the comment above.
    std::string line;
    for (int id : {ids::kOpenPort, ids::kClosePort, ids::kSerialSettings, ids::kConnect, ids::kReadParams,
                   ids::kWriteParams, ids::kRestart, ids::kQueryVersion})
        line += controls.Enabled(id) ? '1' : '0';
    line += '|';
    for (int id : {menu::kOpenPort, menu::kClosePort, menu::kReadParams, menu::kWriteParams, menu::kCompare})
        line += controls.Enabled(id) ? '1' : '0';
    return line;
}

TEST(LinkStateTest, EachStateOffersItsCommands) {
    FakeControls controls(kMainDialog);
    // pagesEnabled starts true, so the first step, closed, must turn it off through the callback.
    bool pagesEnabled = true;
    LinkState link(controls, [&](bool enabled) { pagesEnabled = enabled; });
    // Each link-driven menu item is looked up once on the fake before any step runs.
    for (int id : {menu::kOpenPort, menu::kClosePort, menu::kReadParams, menu::kWriteParams, menu::kCompare})
        controls.At(id);
    // Take "01010000|01000": with the port open but no handshake, close and connect are the only
    // buttons offered, and close is the only such menu item. A failed handshake keeps that state.
    // "01001111|01111", after a success or when no handshake is needed, adds read, write, restart,
    // version and compare.
    const struct {
        const char* name;
        std::function<void()> step;
        bool portOpen;
        const char* states;
        bool pages;
    } steps[] = {
        {"closed", [&] { link.PortClosed(); }, false, "10100000|10000", false},
        {"open, handshake needed", [&] { link.PortOpened(true); }, true, "01010000|01000", true},
        {"handshake failed", [&] { link.HandshakeEnded(false); }, true, "01010000|01000", true},
        {"connected", [&] { link.HandshakeEnded(true); }, true, "01001111|01111", true},
        {"closed again", [&] { link.PortClosed(); }, false, "10100000|10000", false},
        {"open, no handshake", [&] { link.PortOpened(false); }, true, "01001111|01111", true},
    };
    // UpdateMenu follows every step with that step's port state, so each expected string checks
    // both calls together.
    for (const auto& s : steps) {
        s.step();
        link.UpdateMenu(s.portOpen);
        EXPECT_EQ(States(controls), s.states) << s.name;
        EXPECT_EQ(pagesEnabled, s.pages) << s.name;
    }
    // File and parameter-set items and the meter check stay enabled through every link state.
    for (int id :
         {menu::kLoadFile, menu::kSaveFile, menu::kOpenParamSet, menu::kSaveParamSetAs, menu::kMeterCheck})
        EXPECT_TRUE(controls.Enabled(id)) << id;
}

}  // namespace
