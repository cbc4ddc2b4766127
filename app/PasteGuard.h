#pragma once

#include <QObject>
#include <QString>

#include "params/ParamFields.h"

class QEvent;
class QLineEdit;

// Text pasted or dropped into a limited edit goes in whole or not at all. The
// edit's FieldValidator refuses a paste that breaks its field's rules as it
// refuses a typed key (Qt then leaves the text as it was); the guard adds a
// message box that names the field and the rule, its limit for a text too
// long, so that a paste never vanishes without a word. A refused typed key
// stays silent: the hint beside the edit states the limit.
//
// Covered: Ctrl+V and the platform's other paste keys, the edit's context
// menu, the middle button's selection paste, and drops. UI thread only.
class PasteGuard : public QObject {
    Q_OBJECT
public:
    // Watches `edit`, which owns the guard.
    PasteGuard(const NamedField& field, QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text `event` may insert whole, and how; none for every other event.
    void Expect(QEvent* event);
    void SayRefused(const QString& inserted, const QString& how);

    NamedField rule;
    QLineEdit* edit;
    // What the input event under way inserts at once, and its verb; empty
    // while typed keys and the input method's text arrive.
    QString offered;
    QString verb;
};
