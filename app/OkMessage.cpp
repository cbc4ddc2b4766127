/*
 * Shows a modal message box with only an OK button, titled with the application's display name.
 */
#include "app/OkMessage.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShowOkMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}
