#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "platform/PortInfo.h"

class QComboBox;
class QLineEdit;

// The serial settings dialog's port list (box 1025). Each port is an entry
// "ttyUSB0 - FTDI FT232R USB UART (A50285BI)" that stands for its name, and
// is followed by an entry of its stable /dev/serial/by-id/ name where it has
// one, which keeps naming the adapter when it comes back as another ttyUSB
// number. Ports are in text order of their names.
//
// The port that is to be kept (the stored one at first, then the user's
// choice or typed text) is always an entry: one of its own at the top when
// the list lacks it (a pseudo-terminal path, an adapter not plugged in). The
// list follows ports coming and going while the dialog is open. A path longer than the
// box is shown with its middle left out while the box lacks the focus (with
// the focus, the field edits the whole text); the tooltip holds it whole.
// UI thread only.
class PortBox : public QObject {
    Q_OBJECT
public:
    // `leftOut`, when not "", names a port that is not offered (by its name,
    // path or by-id name): one the window holds open.
    PortBox(QComboBox* box, const QString& stored, const QString& leftOut = {});

    // The chosen entry's port name or path, or the text typed into the edit
    // field; "" when the field is empty.
    QString Chosen() const;

    // The field's text as drawn while the box lacks the focus: whole when it
    // fits, else elided in the middle.
    QString ShownText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(std::vector<PortInfo> ports, const QString& keep);
    void Refresh();

    QComboBox* box;
    QLineEdit* edit;  // the box's edit field; both outlive this object
    std::string leftOut;
};
