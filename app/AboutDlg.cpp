#include "app/AboutDlg.h"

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
    connect(controls.Get<QPushButton>(kOkId), &QPushButton::clicked, this, &QDialog::accept);
}
