#include "app/PasteGuard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include "app/OkMessage.h"
#include "ui/FieldInput.h"

namespace {

const QString kPaste = QStringLiteral("粘贴");
const QString kDrop = QStringLiteral("拖入");

QString ClipboardText(QClipboard::Mode mode) {
    return QGuiApplication::clipboard()->text(mode);
}

}  // namespace

PasteGuard::PasteGuard(const NamedField& field, QLineEdit* edit) : QObject(edit), rule(field), edit(edit) {
    edit->installEventFilter(this);
    // The validator's refusal comes from inside the paste; the box follows
    // once the edit has put its text back.
    connect(edit, &QLineEdit::inputRejected, this, [this] {
        if (offered.isEmpty()) return;
        QMetaObject::invokeMethod(
            this, [this, inserted = offered, how = verb] { SayRefused(inserted, how); },
            Qt::QueuedConnection);
        offered.clear();
    });
}

bool PasteGuard::eventFilter(QObject*, QEvent* event) {
    Expect(event);
    return false;
}

void PasteGuard::Expect(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            offered = static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)
                          ? ClipboardText(QClipboard::Clipboard)
                          : QString();
            verb = kPaste;
            break;
        case QEvent::ContextMenu:  // for the menu's paste, which comes after the event
            offered = ClipboardText(QClipboard::Clipboard);
            verb = kPaste;
            break;
        case QEvent::MouseButtonRelease:
            // Other buttons leave what an open context menu may still paste.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) break;
            offered = QGuiApplication::clipboard()->supportsSelection() ? ClipboardText(QClipboard::Selection)
                                                                        : QString();
            verb = kPaste;
            break;
        case QEvent::Drop:
            offered = static_cast<QDropEvent*>(event)->mimeData()->text();
            verb = kDrop;
            break;
        case QEvent::InputMethod:
            offered.clear();
            break;
        default:
            break;
    }
}

// The edit's text was valid before, so the inserted text broke the rule:
// by a character of its own or, failing that, by its length.
void PasteGuard::SayRefused(const QString& inserted, const QString& how) {
    const std::string text = inserted.toStdString();
    InputFault fault = FieldInputFault(rule, text);
    if (fault == InputFault::None) fault = InputFault::TooLong;
    ShowOkMessage(edit->window(),
                  QString::fromStdString(InsertRefusal(rule, fault, text, how.toStdString())));
}
