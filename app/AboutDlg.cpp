#include "app/AboutDlg.h"

#include <QCoreApplication>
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
    auto* ok = controls.Get<QPushButton>(about_dialog::kOk);
    // The template's "OK" in the words Qt's message boxes use, so it reads
    // 确定 with the rest of Qt's texts.
    ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
