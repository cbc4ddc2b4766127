#include "app/LogPane.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

LogPane::LogPane(QPlainTextEdit* edit) : edit(edit) {
    edit->document()->setUndoRedoEnabled(false);
}

void LogPane::Append(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    edit->moveCursor(QTextCursor::End);
    edit->textCursor().insertText(lines);
    edit->moveCursor(QTextCursor::End);
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void LogPane::Clear() {
    edit->clear();
}
