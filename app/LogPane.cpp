/*
 * Keeps the program's log in a plain-text view. Append turns every line break into "\n", stamps
 * line starts with the time when that is on, and inserts at the end; atLineStart carries across
 * calls whether the next character opens a line. The time flag is read from the settings at
 * construction and written back by SetShowTime. SaveTo writes the whole text atomically and
 * reports in the pane. The context menu reaches both through SaveWithDialog and SetShowTime.
 */
#include "app/LogPane.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "app/OkMessage.h"
#include "device/Settings.h"
#include "platform/AtomicFile.h"

namespace {

constexpr char kSection[] = "UI";
constexpr char kTimeKey[] = "LOGTIME";
constexpr size_t kFlagChars = 8;

// The trailing space separates the stamp from the line's text, as in "10:12:06.123 ".
QString TimeStamp() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz "));
}

}  // namespace

LogPane::LogPane(QPlainTextEdit* edit)
    : edit(edit), showTime(ReadSetting(kSection, kTimeKey, kFlagChars) == "1") {
    edit->document()->setUndoRedoEnabled(false);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is built for each request, so the time item's check mark shows the current flag;
    // WA_DeleteOnClose frees it once it closes.
    connect(edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = CreateContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(this->edit->viewport()->mapToGlobal(pos));
    });
}

void LogPane::Append(const QString& text) {
    QString lines = text;
    // "\r\n" is replaced before a lone '\r', so a Windows break becomes one line break and not
    // two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // An empty piece returns before atLineStart is touched, so the state carries over unchanged.
    if (lines.isEmpty()) return;
    if (showTime) {
        const QString stamp = TimeStamp();
        // A line gets the stamp with its first character, whichever piece
        // brings it; an empty separator line gets none.
        QString stamped;
        for (const QChar c : lines) {
            // With atLineStart true and stamp S, "a\n\nb" becomes "Sa\n\nSb": the empty middle
            // line gets no stamp.
            if (atLineStart && c != QLatin1Char('\n')) stamped += stamp;
            stamped += c;
            atLineStart = c == QLatin1Char('\n');
        }
        lines = stamped;
    } else {
        // Without stamps the flag still follows the text, so turning the time on later stamps the
        // right next character.
        atLineStart = lines.endsWith(QLatin1Char('\n'));
    }

    // A selection the user is copying stays, and so does the view; otherwise
    // the caret goes to the end and the view follows it.
    if (edit->textCursor().hasSelection()) {
        // Inserting through a separate cursor leaves the user's cursor and selection where they
        // are.
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(lines);
        return;
    }
    edit->moveCursor(QTextCursor::End);
    edit->textCursor().insertText(lines);
    edit->moveCursor(QTextCursor::End);
    QScrollBar* bar = edit->verticalScrollBar();
    // Scrolling to the maximum after the insert keeps the newest line in view.
    bar->setValue(bar->maximum());
}

void LogPane::Clear() {
    edit->clear();
    // After clearing, the first character appended opens a line and so gets a stamp.
    atLineStart = true;
}

void LogPane::SetShowTime(bool show) {
    showTime = show;
    // The flag changes even when saving it fails; the failure line then goes into the pane itself.
    if (const Result saved = WriteSetting(kSection, kTimeKey, show ? "1" : "0"); !saved)
        Append(QString::fromStdString(SettingsSaveFailedLine(saved)));
}

Result LogPane::SaveTo(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // The path is encoded with the local file-name encoding for the std::string file API.
    const Result saved = WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                             edit->toPlainText().toUtf8().toStdString());
    if (saved) {
        Append(QStringLiteral("日志已保存到%1\n").arg(shown));
    } else {
        Append(QStringLiteral("错误:日志保存失败(%1: %2)\n")
                   .arg(shown, QString::fromStdString(saved.message())));
    }
    return saved;
}

QMenu* LogPane::CreateContextMenu() {
    QMenu* menu = edit->createStandardContextMenu();
    menu->addSeparator();
    QAction* save = menu->addAction(QStringLiteral("保存日志..."));
    connect(save, &QAction::triggered, this, &LogPane::SaveWithDialog);
    QAction* time = menu->addAction(QStringLiteral("显示时间"));
    time->setCheckable(true);
    time->setChecked(showTime);
    connect(time, &QAction::toggled, this, &LogPane::SetShowTime);
    return menu;
}

void LogPane::SaveWithDialog() {
    // The quoted parts are literal, so the default name is the fixed prefix, the current date and
    // time, and ".txt".
    const QString name =
        QDateTime::currentDateTime().toString(QStringLiteral("'quorvel-log-'yyyyMMdd-HHmmss'.txt'"));
    const QString path =
        QFileDialog::getSaveFileName(edit->window(), QStringLiteral("保存日志"), QDir::home().filePath(name),
                                     QStringLiteral("文本文件 (*.txt *.log);;所有文件 (*)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // SaveTo has already logged the failure; the message box repeats it where the user is looking.
    if (const Result saved = SaveTo(path); !saved) {
        ShowOkMessage(edit->window(),
                      QStringLiteral("日志保存失败:%1\n原因:%2")
                          .arg(QDir::toNativeSeparators(path), QString::fromStdString(saved.message())));
    }
}
