#pragma once

#include <QDialog>

#include "app/ControlSet.h"

class PortBox;

// The serial settings dialog (130): the PC port, the line speed, the device's
// port, the restart-after-write box and the reconnect-after-unplug box, read
// from section "PC" when it opens and written back on "确定". A stored port or
// speed the lists lack is shown and kept. The port may also be typed (a path
// the list cannot know); in the speed and device-port boxes only a chosen
// list item counts, and without a chosen device port nothing is saved and the
// dialog stays open. The port list shows each port's description and stable
// name (see PortBox) and follows adapters plugged in and pulled out while the
// dialog is open.
class CUartDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUartDlg(QWidget* parent);

    QWidget* Control(int id) const { return controls.Control(id); }

private:
    void OnConfirm();

    ControlSet controls;
    PortBox* ports = nullptr;  // owned by the port box widget
    bool reconnectStored = false;
    bool monitorStored = false;
};
