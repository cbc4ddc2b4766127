/*
 * Builds the dialog's controls from its template and lets the cancel check hold back Escape and
 * the close box.
 */
#include "app/QtDialog.h"

QtDialog::QtDialog(const DialogTemplate& dialog, QWidget* parent) : QDialog(parent), templateId(dialog.id) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    controls.Build(this, dialog);
}

void QtDialog::reject() {
    if (cancelCheck && !cancelCheck()) return;
    QDialog::reject();
}
