/*
 * Enables and disables the main window's buttons, pages and menu items as the link changes state.
 * Each state method sets a fixed group of controls through one helper. PortClosed, PortOpened and
 * HandshakeEnded set only buttons and pages. UpdateMenu then copies the button states onto the
 * menu, so it must run after them to stay in step.
 */
#include "window/LinkState.h"

#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "ui/Controls.h"

namespace ids = main_dialog;
namespace menu = main_menu;

namespace {

// What a connected device offers.
constexpr std::initializer_list<int> kDeviceCommands = {ids::kReadParams, ids::kWriteParams, ids::kRestart,
                                                        ids::kQueryVersion};

}  // namespace

LinkState::LinkState(Controls& controls, std::function<void(bool)> enablePages)
    : controls(controls), enablePages(std::move(enablePages)) {}

void LinkState::Enable(std::initializer_list<int> idList, bool enabled) {
    for (int id : idList) controls.Enable(id, enabled);
}

void LinkState::PortClosed() {
    Enable({ids::kOpenPort, ids::kSerialSettings}, true);
    Enable({ids::kClosePort, ids::kConnect, ids::kMonitor}, false);
    Enable(kDeviceCommands, false);
    enablePages(false);
}

// Connect is enabled along with the port buttons and disabled again when no handshake is needed,
// so that case ends with Connect off and the four device commands on.
void LinkState::PortOpened(bool needsHandshake) {
    Enable({ids::kOpenPort, ids::kSerialSettings}, false);
    Enable({ids::kConnect, ids::kClosePort, ids::kMonitor}, true);
    if (!needsHandshake) {
        Enable({ids::kConnect}, false);
        Enable(kDeviceCommands, true);
    }
    enablePages(true);
}

// Leaves the port buttons as PortOpened set them; only Connect and the device commands swap.
void LinkState::HandshakeEnded(bool connected) {
    Enable({ids::kConnect}, !connected);
    Enable(kDeviceCommands, connected);
}

void LinkState::UpdateMenu(bool portOpen) {
    // The meter check uses a port of its own: offered whatever the link's state.
    Enable({menu::kLoadFile, menu::kSaveFile, menu::kOpenParamSet, menu::kSaveParamSetAs, menu::kMeterCheck},
           true);
    controls.Enable(menu::kOpenPort, !portOpen);
    controls.Enable(menu::kClosePort, portOpen);
    // Offered exactly when their buttons are, so no worker meets a closed port.
    controls.Enable(menu::kWriteParams, controls.Enabled(ids::kWriteParams));
    controls.Enable(menu::kReadParams, controls.Enabled(ids::kReadParams));
    // Comparison is offered exactly when reading is.
    controls.Enable(menu::kCompare, controls.Enabled(ids::kReadParams));
    controls.Enable(menu::kMonitor, controls.Enabled(ids::kMonitor));
}
