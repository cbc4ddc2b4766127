#pragma once

#include <QString>

class QPlainTextEdit;

// The log pane: text only ever grows at its end, one piece per call, and the
// view follows it. Appending costs the same at the 100,000th line as at the
// first: nothing re-sets or re-scans the whole text. UI thread only.
class LogPane {
public:
    // Takes over `edit` (not owned); its undo history is switched off, which
    // would otherwise keep a copy of every line.
    explicit LogPane(QPlainTextEdit* edit);

    // Appends `text` at the end; "\r\n" (or a lone "\r" or "\n") is a line break.
    void Append(const QString& text);
    void Clear();

private:
    QPlainTextEdit* edit;
};
