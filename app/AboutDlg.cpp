/*
 * Builds the about box from its template and fills whichever of its three known controls the
 * template yields: the icon, the caller's second line, and an OK button that closes with accept.
 * Each lookup is guarded, so a control the template lacks just skips its step.
 */
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "platform/Texts.h"
#include "res/AboutDialogIds.h"
#include "res/Templates.h"

CAboutDlg::CAboutDlg(const QString& secondLine, QWidget* parent) : QDialog(parent) {
    controls.Build(this, kAboutDialog);
    if (auto* icon = controls.Get<QLabel>(about_dialog::kIcon)) {
        // The label's size comes from the geometry Build gave it, so the window icon is drawn at
        // exactly that size.
        icon->setPixmap(windowIcon().pixmap(icon->size()));
        icon->setAccessibleName(QStringLiteral("Quorvel"));
    }
    if (auto* line = controls.Get<QLabel>(about_dialog::kSecondLine)) line->setText(secondLine);
    if (auto* ok = controls.Get<QPushButton>(about_dialog::kOk)) {
        // The box's one button says what every other box's says, in the window's language.
        ok->setText(QString::fromStdString(Text(TextId::kOkButton)));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
}
