#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers modal dialogs in tests: polls QApplication::activeModalWidget() and
// hands each newly shown one to `action` (which closes it, at once or later).
// Records the title and text of every dialog it saw. Lives on the UI thread.
class ModalWatcher : public QObject {
    Q_OBJECT
public:
    explicit ModalWatcher(std::function<void(QWidget*)> action);

    // Closes every dialog with Escape, after `delayMs`.
    static std::function<void(QWidget*)> PressEscape(int delayMs = 0);

    int Seen() const { return titles.size(); }
    const QStringList& Titles() const { return titles; }
    const QStringList& Texts() const { return texts; }

private:
    void Poll();

    std::function<void(QWidget*)> action;
    QTimer timer;
    QPointer<QWidget> last;
    QStringList titles;
    QStringList texts;
};
