/*
 * Connects the core's message-box hook to a Qt message box built inside a call to RunOnUiThread;
 * installing and removing only set or clear the hook.
 */
#include "app/MessageBoxHook.h"

#include <QMessageBox>

#include "app/UiThread.h"
#include "platform/UiHooks.h"

namespace {

void ShowMessageBox(const char* text, const char* caption) {
    // The lambda captures the pointers themselves, so the text and caption must stay valid until
    // the box closes.
    RunOnUiThread([text, caption] {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text),
                        QMessageBox::Ok);
        box.exec();
    });
}

}  // namespace

void InstallMessageBoxHook() {
    SetMessageBoxHook(ShowMessageBox);
}

void RemoveMessageBoxHook() {
    SetMessageBoxHook(nullptr);
}
