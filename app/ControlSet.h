#pragma once

#include <QHash>
#include <QLabel>
#include <QString>
#include <QStringList>

#include "app/DialogUnits.h"
#include "res/DialogTemplate.h"

class QComboBox;
class QWidget;

// A static text that reports clicks (the banner).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The widgets of one dialog template, built as children of a parent widget and
// found by their numeric ids. Widgets are created in template order, which is
// also their tab order. A label directly before an input control becomes its
// buddy, so the control's accessible name is the label's text; an input
// control directly after a group box takes the box's title; buttons are named
// by their captions.
class ControlSet {
public:
    // Builds every control of `dialog` in `parent`, sets the dialog font and
    // gives `parent` the template's fixed size.
    void Build(QWidget* parent, const DialogTemplate& dialog);

    // Adds `widget`, built elsewhere, as the control `id`.
    void Add(int id, QWidget* widget) { byId.insert(id, widget); }

    // The control with `id`, or nullptr. Ids are unique within a dialog.
    QWidget* Control(int id) const { return byId.value(id, nullptr); }

    template <class T>
    T* Get(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    const DialogUnits& Units() const { return units; }

private:
    QHash<int, QWidget*> byId;
    DialogUnits units;
};

// The template's text as shown: "\r\n" becomes a line break.
QString TemplateText(const char* text);

// A caption as assistive technology reads it: no line break, no '&', no trailing colon.
QString AccessibleCaption(const QString& caption);

// Replaces the items of `box`; kept sorted by text when `sorted`.
void SetComboItems(QComboBox* box, const QStringList& items, bool sorted = false);

// Selects the first item whose text equals `text` exactly; when none does the
// selection stays as it was.
void SelectComboItem(QComboBox* box, const QString& text);
