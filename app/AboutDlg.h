#pragma once

#include <QDialog>

#include "app/ControlSet.h"

// The about box (dialog 100): the icon, the program's name and version, and a
// second line from the branding settings; OK closes it.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const QString& secondLine, QWidget* parent);

    QWidget* Control(int id) const { return controls.Control(id); }

private:
    ControlSet controls;
};
