#pragma once

#include <QDialog>

#include "app/ControlSet.h"

// The serial settings dialog (130): the PC port, the line speed, the device's
// port and the restart-after-write box, read from section "PC" when it opens
// and written back on "确定". Only a chosen list item counts: text typed into
// a box's edit field is ignored, and without a chosen device port nothing is
// saved and the dialog stays open. A stored port that the system does not
// list is offered as an entry of its own, so that confirming keeps it.
class CUartDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUartDlg(QWidget* parent);

    QWidget* Control(int id) const { return controls.Control(id); }

private:
    void OnConfirm();

    ControlSet controls;
};
