#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "res/AboutDialogIds.h"
#include "res/Templates.h"

CAboutDlg::CAboutDlg(const QString& secondLine, QWidget* parent) : QDialog(parent) {
    controls.Build(this, kAboutDialog);
    if (auto* icon = controls.Get<QLabel>(about_dialog::kIcon)) {
        icon->setPixmap(windowIcon().pixmap(icon->size()));
        icon->setAccessibleName(QStringLiteral("Quorvel"));
    }
    if (auto* line = controls.Get<QLabel>(about_dialog::kSecondLine)) line->setText(secondLine);
    connect(controls.Get<QPushButton>(about_dialog::kOk), &QPushButton::clicked, this, &QDialog::accept);
}
