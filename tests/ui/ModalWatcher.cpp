#include "tests/ui/ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <algorithm>

namespace {
constexpr int kPollMs = 20;
}

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> action, int answerAfterMs)
    : giveUp([](const QByteArray& why) { QTest::qFail(why.constData(), __FILE__, __LINE__); }),
      action(std::move(action)),
      answerAfterMs(answerAfterMs) {
    connect(&timer, &QTimer::timeout, this, &ModalWatcher::Poll);
    timer.start(kPollMs);
}

std::function<void(QWidget*)> ModalWatcher::PressEscape() {
    return [](QWidget* dialog) {
        QPointer<QWidget> target(dialog);
        // From the event loop, not from inside the poll.
        QTimer::singleShot(0, [target] {
            if (target && target->isVisible()) QTest::keyClick(target, Qt::Key_Escape);
        });
    };
}

// selectFile() leaves the name box as it is while the box has the focus, and
// accept() then opens the folder instead of taking the file: the name is put
// into the box itself.
std::function<void(QWidget*)> ModalWatcher::ChooseFile(const QString& path) {
    return [path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY2(files, qPrintable(dialog->windowTitle()));
        const QFileInfo chosen(path);
        files->setDirectory(chosen.absolutePath());
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(name, "the file dialog's name box");
        name->setText(chosen.fileName());
        static_cast<QDialog*>(files)->accept();
    };
}

ModalWatcher::Watched& ModalWatcher::Track(QWidget* modal) {
    std::erase_if(watched, [](const Watched& w) { return w.dialog.isNull(); });
    const auto known =
        std::find_if(watched.begin(), watched.end(), [modal](const Watched& w) { return w.dialog == modal; });
    if (known != watched.end()) return *known;
    titles << modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    texts << (box ? box->text() : QString());
    Watched& added = watched.emplace_back();
    added.dialog = modal;
    added.shown.start();
    return added;
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    Watched& dialog = Track(modal);
    const qint64 shownMs = dialog.shown.elapsed();
    if (shownMs >= answerAfterMs + kGiveUpMs) {
        GiveUp(modal);
        return;
    }
    if (shownMs < answerAfterMs + qint64{dialog.answers} * kAnswerAgainMs) return;
    ++dialog.answers;
    // From the event loop, not from inside the poll: a box the answer opens
    // (a file dialog's question whether to replace) is then polled and
    // answered too, instead of waiting behind this timer's own call.
    QTimer::singleShot(0, modal, [this, target = QPointer<QWidget>(modal)] {
        if (target && target->isVisible()) action(target);
    });
}

void ModalWatcher::GiveUp(QWidget* modal) {
    const QByteArray message = "the dialog \"" + modal->windowTitle().toUtf8() + "\" was still open " +
                               QByteArray::number(kGiveUpMs) + " ms after it was first answered";
    giveUp(message);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
