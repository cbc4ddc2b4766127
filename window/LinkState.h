#pragma once

#include <functional>
#include <initializer_list>

class Controls;

// The main window's command buttons, pages and menu items as the link moves
// from a closed port to an open port to a connected device: what each state
// offers, so that no command meets a port in the wrong state. The menu's
// read, write and comparison are offered exactly when their buttons are.
// UI thread only.
class LinkState {
public:
    // `controls`: the main window's, its menu items among them;
    // `enablePages` enables or disables every page. Both must outlive this.
    LinkState(Controls& controls, std::function<void(bool)> enablePages);

    // A closed port: only opening it and the serial settings are offered.
    void PortClosed();
    // An open port: the handshake is offered when the device's port needs
    // it, the device's commands otherwise.
    void PortOpened(bool needsHandshake);
    // After the connect dialog: the device's commands when it connected,
    // another handshake otherwise.
    void HandshakeEnded(bool connected);

    // The menu items from the buttons' states and whether the port is open.
    void UpdateMenu(bool portOpen);

private:
    void Enable(std::initializer_list<int> ids, bool enabled);

    Controls& controls;
    std::function<void(bool)> enablePages;
};
