/*
 * Turns a dialog template into Qt widgets. Build sets the dialog's font and fixed size in dialog
 * units, then creates one widget per control in template order through MakeControl. It places each
 * widget, applies the hidden and centred styles, names it for assistive technology and records it
 * by id. Because the namer keeps state between controls, template order decides which label names
 * which input. The free helpers normalise template text, strip captions down to accessible names,
 * and fill or pick entries of combo boxes.
 */
#include "app/ControlSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kButtonImageSize = 16;

// These are the kinds that take their name from a label or group box placed before them; buttons
// carry their own caption instead.
bool IsInputKind(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::PasswordEdit:
        case ControlKind::LogEdit:
        case ControlKind::DropList:
        case ControlKind::DropDownEdit:
        case ControlKind::Tree:
        case ControlKind::ListView:
            return true;
        default:
            return false;
    }
}

QFrame* MakeLine(QWidget* parent, QFrame::Shape shape) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Without an image the button still shows its text; the icon is loaded from the given path or
// resource name.
QToolButton* MakeImageButton(QWidget* parent, const QString& text, const char* image) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kButtonImageSize, kButtonImageSize));
    if (image) button->setIcon(QIcon(QString::fromUtf8(image)));
    return button;
}

// The items are the control's text, one per line, already normalised to \n by TemplateText.
QComboBox* MakeComboBox(QWidget* parent, const QString& items, const ControlTemplate& c) {
    auto* box = new QComboBox(parent);
    box->setEditable(c.kind == ControlKind::DropDownEdit);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The edit part holds exactly what was typed: Qt's completer would
    // finish "uni" as "uninet" and fold "CMNET" to "cmnet".
    if (box->isEditable()) box->setCompleter(nullptr);
    // The empty check matters because splitting an empty string yields one empty item, which would
    // put a blank entry in the list.
    if (!items.isEmpty()) SetComboItems(box, items.split(QLatin1Char('\n')), c.style & kSorted);
    // A list's items come with the dialog but none of them is chosen
    // until code selects one (Qt would pick the first by itself).
    box->setCurrentIndex(-1);
    return box;
}

QPlainTextEdit* MakeLogPane(QWidget* parent) {
    auto* log = new QPlainTextEdit(parent);
    log->setReadOnly(true);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return log;
}

QTableWidget* MakeListView(QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// Each template kind gets its own widget; any other value falls through to a plain QWidget, so
// Build always has something to place.
QWidget* MakeControl(QWidget* parent, const ControlTemplate& c) {
    const QString text = TemplateText(c.text);
    switch (c.kind) {
        case ControlKind::Label:
            return new QLabel(text, parent);
        case ControlKind::ClickLabel:
            return new ClickLabel(text, parent);
        case ControlKind::Icon:
            // The icon label is created without text; its owner sets the pixmap, as the about box
            // does.
            return new QLabel(parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::HLine:
            return MakeLine(parent, QFrame::HLine);
        case ControlKind::VLine:
            return MakeLine(parent, QFrame::VLine);
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(c.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::ImageButton:
            return MakeImageButton(parent, text, c.image);
        case ControlKind::CheckBox:
            return new QCheckBox(text, parent);
        case ControlKind::RadioButton:
            return new QRadioButton(text, parent);
        case ControlKind::Edit:
            // A plain edit starts with the template text, whereas a password edit ignores it and
            // starts empty.
            return new QLineEdit(text, parent);
        case ControlKind::PasswordEdit: {
            auto* edit = new QLineEdit(parent);
            edit->setEchoMode(QLineEdit::Password);
            return edit;
        }
        case ControlKind::LogEdit:
            return MakeLogPane(parent);
        case ControlKind::DropList:
        case ControlKind::DropDownEdit:
            return MakeComboBox(parent, text, c);
        case ControlKind::Tree: {
            auto* tree = new QTreeWidget(parent);
            tree->setHeaderHidden(true);
            return tree;
        }
        case ControlKind::ListView:
            return MakeListView(parent);
        case ControlKind::Progress: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return new QWidget(parent);
}

// Check boxes and radio buttons count here because, like push buttons, their caption is their
// accessible name.
bool IsButtonKind(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::DefaultButton ||
           kind == ControlKind::ImageButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

// Gives each control the name assistive technology reads, as the controls are
// built in template order: a button its caption, an input control the label
// directly before it (which becomes its buddy) or else the title of a group
// box directly before it.
class AccessibleNamer {
public:
    void Name(QWidget* widget, const ControlTemplate& c) {
        if (IsButtonKind(c.kind)) widget->setAccessibleName(AccessibleCaption(TemplateText(c.text)));
        // A label names and becomes the buddy of only the control right after it: with Label,
        // Edit, Edit, only the first edit gets the label.
        if (pendingLabel && IsInputKind(c.kind)) {
            pendingLabel->setBuddy(widget);
            widget->setAccessibleName(AccessibleCaption(pendingLabel->text()));
        } else if (pendingGroup && IsInputKind(c.kind)) {
            // An unlabelled control that opens a group box (the page tree, the
            // log pane) is named by the box's title.
            widget->setAccessibleName(AccessibleCaption(pendingGroup->title()));
        }
        // Both pending pointers are reset on every control, so any other control in between breaks
        // the link.
        pendingLabel = c.kind == ControlKind::Label ? qobject_cast<QLabel*>(widget) : nullptr;
        pendingGroup = c.kind == ControlKind::GroupBox ? qobject_cast<QGroupBox*>(widget) : nullptr;
    }

private:
    QLabel* pendingLabel = nullptr;
    QGroupBox* pendingGroup = nullptr;
};

}  // namespace

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Clicked fires only when the left button is released inside the label, so pressing and
    // dragging off cancels the click as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

QString TemplateText(const char* text) {
    // A null template text becomes an empty string, never a crash.
    QString s = QString::fromUtf8(text ? text : "");
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

QString AccessibleCaption(const QString& caption) {
    QString s = caption;
    // Line breaks are removed without a space, so "Line1\nLine2" reads "Line1Line2".
    s.replace(QLatin1Char('\n'), QString());
    s.remove(QLatin1Char('&'));
    while (s.endsWith(QLatin1Char(':')) || s.endsWith(QChar(0xFF1A))) s.chop(1);
    return s.trimmed();
}

void SetComboItems(QComboBox* box, const QStringList& items, bool sorted) {
    QStringList list = items;
    // The sort compares case-sensitively, so uppercase entries sort before lowercase ones, for
    // example "CMNET" before "cmnet".
    if (sorted) list.sort(Qt::CaseSensitive);
    box->clear();
    box->addItems(list);
}

void SelectComboItem(QComboBox* box, const QString& text) {
    // An exact, case-sensitive match only; text not in the list leaves the current choice
    // unchanged.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) box->setCurrentIndex(index);
}

void ControlSet::Build(QWidget* parent, const DialogTemplate& dialog) {
    const QFont font = DialogFont();
    parent->setFont(font);
    // The units derive from the dialog font, so template coordinates scale with it.
    units = DialogUnitsFor(font);
    // The dialog is fixed at the template's size in these units and cannot be resized.
    parent->setFixedSize(units.X(dialog.width), units.Y(dialog.height));
    // A null or empty caption keeps whatever title the dialog already has.
    if (dialog.caption && *dialog.caption) parent->setWindowTitle(QString::fromUtf8(dialog.caption));

    AccessibleNamer namer;
    for (const ControlTemplate& c : dialog.controls) {
        QWidget* widget = MakeControl(parent, c);
        QRect rect = units.Rect(c.x, c.y, c.width, c.height);
        // A drop-down box's template height includes its open list.
        if (c.kind == ControlKind::DropList || c.kind == ControlKind::DropDownEdit)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        if (c.style & kHidden) widget->hide();
        // Only line edits honour the centred style; other kinds ignore it.
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && (c.style & kCentred))
            edit->setAlignment(Qt::AlignCenter);
        namer.Name(widget, c);
        // Controls with kNoId are built and placed but cannot be looked up later.
        if (c.id != kNoId) {
            // The object name is "ctl" followed by the id, for example "ctl1001" for id 1001.
            widget->setObjectName(QStringLiteral("ctl%1").arg(c.id));
            byId.insert(c.id, widget);
        }
    }
}
