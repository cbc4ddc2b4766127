#include "app/AboutDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "res/Templates.h"

namespace {
constexpr int kOkId = 1;
}

CAboutDlg::CAboutDlg(const QString& secondLine, QWidget* parent) : QDialog(parent) {
    controls.Build(this, kAboutDialog);
    if (auto* icon = controls.Get<QLabel>(kAboutIconId)) {
        icon->setPixmap(windowIcon().pixmap(icon->size()));
        icon->setAccessibleName(QStringLiteral("Quorvel"));
    }
    if (auto* line = controls.Get<QLabel>(kAboutSecondLineId)) line->setText(secondLine);
    auto* ok = controls.Get<QPushButton>(kOkId);
    // The template's "OK" in the words Qt's message boxes use, so it reads
    // 确定 with the rest of Qt's texts.
    ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
