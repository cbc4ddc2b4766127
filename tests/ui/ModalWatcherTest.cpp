// The watcher that answers the window tests' modal dialogs: a dialog its
// answer did not close is answered again, and one that never closes is given
// up on within seconds, so that no test waits for it for ever.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <climits>

#include "tests/ui/ModalWatcher.h"

namespace {

// Ignores its first `ignored` accepts, as a file dialog ignores an accept()
// while it still reads its folder.
class StubbornDialog : public QDialog {
public:
    explicit StubbornDialog(int ignored) : ignored(ignored) { setWindowTitle(QStringLiteral("stubborn")); }
    void accept() override {
        if (ignored > 0) {
            --ignored;
            return;
        }
        QDialog::accept();
    }

private:
    int ignored;
};

// Runs `dialog` modally; a dialog still open after `limitMs` is rejected and
// `closedByLimit` set, so that the case ends even when the watcher does not.
int RunWithLimit(QDialog& dialog, int limitMs, bool& closedByLimit) {
    QTimer::singleShot(limitMs, &dialog, [&] {
        closedByLimit = true;
        dialog.reject();
    });
    return dialog.exec();
}

}  // namespace

class ModalWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void AnswersAgainADialogThatIgnoredItsAnswer();
    void GivesUpOnADialogThatNeverCloses();
    void ChoosesAFileWhileTheNameBoxHasTheFocus();
};

void ModalWatcherTest::AnswersAgainADialogThatIgnoredItsAnswer() {
    StubbornDialog dialog(1);
    int answers = 0;
    ModalWatcher watcher([&](QWidget* shown) {
        ++answers;
        static_cast<QDialog*>(shown)->accept();
    });
    bool closedByLimit = false;
    QCOMPARE(RunWithLimit(dialog, 3 * ModalWatcher::kAnswerAgainMs, closedByLimit), int(QDialog::Accepted));
    QVERIFY2(!closedByLimit, "the watcher answered the dialog again");
    QCOMPARE(answers, 2);
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("stubborn")});
}

void ModalWatcherTest::GivesUpOnADialogThatNeverCloses() {
    StubbornDialog dialog(INT_MAX);
    ModalWatcher watcher([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
    QByteArrayList givenUp;
    watcher.giveUp = [&](const QByteArray& why) { givenUp << why; };
    bool closedByLimit = false;
    QElapsedTimer time;
    time.start();
    QCOMPARE(RunWithLimit(dialog, 2 * ModalWatcher::kGiveUpMs, closedByLimit), int(QDialog::Rejected));
    QVERIFY2(!closedByLimit, "the watcher closed the dialog");
    QCOMPARE(givenUp.size(), 1);
    QVERIFY2(givenUp.front().contains("\"stubborn\""), givenUp.front().constData());
    QVERIFY(time.elapsed() >= ModalWatcher::kGiveUpMs);
    QCOMPARE(watcher.Seen(), 1);
}

// Under load the name box of a file dialog already has the focus when the
// answer comes; the file must be taken all the same, at the first answer.
void ModalWatcherTest::ChoosesAFileWhileTheNameBoxHasTheFocus() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("参数.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog files(nullptr, QStringLiteral("打开参数文件"), QDir::homePath(),
                      QStringLiteral("参数文件 (*.ini)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    const auto choose = ModalWatcher::ChooseFile(path);
    int answers = 0;
    bool focused = false;
    ModalWatcher watcher([&](QWidget* dialog) {
        ++answers;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        focused = name->hasFocus();
        choose(dialog);
    });
    bool closedByLimit = false;
    QCOMPARE(RunWithLimit(files, ModalWatcher::kAnswerAgainMs / 2, closedByLimit), int(QDialog::Accepted));
    QVERIFY2(focused, "the name box had the focus");
    QCOMPARE(answers, 1);
    QCOMPARE(files.selectedFiles(), QStringList{path});
}

QTEST_MAIN(ModalWatcherTest)
#include "ModalWatcherTest.moc"
