#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

// Answers modal dialogs in tests: polls QApplication::activeModalWidget() and
// hands each newly shown one to `action` once it has been shown `answerAfterMs`.
// A dialog the answer did not close (a file dialog can ignore an accept() while
// it still reads its folder) is answered again every kAnswerAgainMs; one still
// open kGiveUpMs after its first answer fails the running test and is closed,
// so that a test never waits for a dialog for ever. Records the title and text
// of every dialog it saw, once each. Lives on the UI thread.
class ModalWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerAgainMs = 2000;  // longer than any answer takes to close its dialog
    static constexpr int kGiveUpMs = 10000;

    explicit ModalWatcher(std::function<void(QWidget*)> action, int answerAfterMs = 0);

    // Closes the dialog with Escape.
    static std::function<void(QWidget*)> PressEscape();
    // Picks `path` in a file dialog and accepts it; fails the test for any other dialog.
    static std::function<void(QWidget*)> ChooseFile(const QString& path);

    int Seen() const { return titles.size(); }

    // Says that a dialog was given up on; fails the running test unless replaced.
    std::function<void(const QByteArray& why)> giveUp;
    const QStringList& Titles() const { return titles; }
    const QStringList& Texts() const { return texts; }

private:
    struct Watched {
        QPointer<QWidget> dialog;  // null once it is gone
        QElapsedTimer shown;
        int answers = 0;
    };

    void Poll();
    Watched& Track(QWidget* modal);
    void GiveUp(QWidget* modal);

    std::function<void(QWidget*)> action;
    const int answerAfterMs;
    QTimer timer;
    // Every dialog seen that is still open: a dialog is active again after a
    // box it opened has closed, and must not count as a new one then.
    std::vector<Watched> watched;
    QStringList titles;
    QStringList texts;
};
