#pragma once

#include <QObject>
#include <QString>

#include "platform/Result.h"

class QMenu;
class QPlainTextEdit;

// The log pane: text only ever grows at its end, one piece per call, and the
// view follows it. Appending costs the same at the 100,000th line as at the
// first: nothing re-sets or re-scans the whole text. A selection the user has
// made stays while lines arrive, so it can be copied. The context menu adds
// "保存日志..." (the text as UTF-8, to a file chosen in a dialog; a failure
// also in a message box) and "显示时间" (new lines prefixed with the local
// time; setting "LOGTIME" of section "UI"). UI thread only.
class LogPane : public QObject {
    Q_OBJECT
public:
    // Takes over `edit` (not owned); its undo history is switched off, which
    // would otherwise keep a copy of every line.
    explicit LogPane(QPlainTextEdit* edit);

    // Appends `text` at the end; "\r\n" (or a lone "\r" or "\n") is a line break.
    void Append(const QString& text);
    void Clear();

    // Whether each new line with text starts with the local time ("10:12:06.123 ").
    // Lines already shown keep their form.
    bool ShowsTime() const { return showTime; }
    // Switches the time on or off and remembers it in the settings file.
    void SetShowTime(bool show);

    // Writes the pane's whole text to `path` as UTF-8, as every file of the
    // program is written (WriteFileAtomically): an old file stays whole when
    // the new text cannot be written (a full disk), and a new one is not left
    // half made. Says in the pane where the log went, or why it did not.
    Result SaveTo(const QString& path);

    // The text view's own menu (copy, select all) with this pane's items
    // after it. The caller owns the menu.
    QMenu* CreateContextMenu();

private:
    void SaveWithDialog();

    QPlainTextEdit* edit;
    bool showTime;
    bool atLineStart = true;  // the next character appended begins a line
};
