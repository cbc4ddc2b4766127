#include "tests/ui/ModalWatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace {
constexpr int kPollMs = 20;
}

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> action) : action(std::move(action)) {
    connect(&timer, &QTimer::timeout, this, &ModalWatcher::Poll);
    timer.start(kPollMs);
}

std::function<void(QWidget*)> ModalWatcher::PressEscape(int delayMs) {
    return [delayMs](QWidget* dialog) {
        QPointer<QWidget> target(dialog);
        QTimer::singleShot(delayMs, [target] {
            if (target && target->isVisible()) QTest::keyClick(target, Qt::Key_Escape);
        });
    };
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last) return;
    last = modal;
    titles << modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    texts << (box ? box->text() : QString());
    action(modal);
}
