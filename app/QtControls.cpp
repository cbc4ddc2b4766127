/*
 * Carries the Controls calls, which name controls by id, over to the Qt widgets found through the
 * ControlSet. Each method casts the widget with qobject_cast to the kinds it handles and tries
 * them in a fixed order. An id with no widget, or a widget of another kind, makes setters do
 * nothing and getters give "", false, -1 or an empty list. Menu items added by id come before
 * widgets in Enable, Enabled and OnCommand. Handlers are connected with `owner` as their context,
 * so Qt drops the connections when `owner` goes.
 */
#include "app/QtControls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/ControlSet.h"
#include "app/FieldValidator.h"
#include "app/PasteGuard.h"

namespace {

// The length is passed along because a string_view need not end in a null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Adds the item under `parent`, or at the top level when `parent` is null, then its children depth
// first, and sets its expansion.
QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, QTreeWidget* tree, const TreeItem& item) {
    auto* added = parent ? new QTreeWidgetItem(parent, QStringList(Q(item.text)))
                         : new QTreeWidgetItem(tree, QStringList(Q(item.text)));
    for (const TreeItem& child : item.children) AddTreeItem(added, tree, child);
    added->setExpanded(item.expanded);
    return added;
}

}  // namespace

QWidget* QtControls::Widget(int id) const {
    return controls.Control(id);
}

// Edits come before boxes, labels and buttons; any other widget, or an unknown id, gives "".
std::string QtControls::Text(int id) const {
    QWidget* widget = Widget(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return Utf8(edit->text());
    if (auto* box = qobject_cast<QComboBox*>(widget)) return Utf8(box->currentText());
    if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Utf8(button->text());
    return {};
}

void QtControls::SetText(int id, std::string_view text) {
    QWidget* widget = Widget(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(Q(text));
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // A box that is not editable keeps its text; its choice is changed through Select.
        if (box->isEditable()) box->setEditText(Q(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Q(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(Q(text));
    }
}

bool QtControls::Checked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Widget(id));
    // False also when the id names no button at all.
    return button && button->isChecked();
}

void QtControls::SetChecked(int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(Widget(id))) button->setChecked(checked);
}

void QtControls::SetItems(int id, const std::vector<std::string>& items) {
    auto* box = qobject_cast<QComboBox*>(Widget(id));
    if (!box) return;
    QStringList list;
    for (const std::string& item : items) list << Q(item);
    SetComboItems(box, list);
    // After refilling, no entry is chosen, so the box shows no choice until Select is called.
    box->setCurrentIndex(-1);
}

std::vector<std::string> QtControls::Items(int id) const {
    std::vector<std::string> items;
    if (auto* box = qobject_cast<QComboBox*>(Widget(id))) {
        for (int i = 0; i < box->count(); ++i) items.push_back(Utf8(box->itemText(i)));
    }
    return items;
}

int QtControls::Selected(int id) const {
    auto* box = qobject_cast<QComboBox*>(Widget(id));
    return box ? box->currentIndex() : -1;
}

void QtControls::Select(int id, int index) {
    auto* box = qobject_cast<QComboBox*>(Widget(id));
    // -1 is let through to clear the choice; any other index outside the entries is ignored, so
    // with 3 entries Select(id, 3) does nothing.
    if (box && index >= -1 && index < box->count()) box->setCurrentIndex(index);
}

void QtControls::SetColumns(int id, const std::vector<ListColumn>& columns) {
    auto* table = qobject_cast<QTableWidget*>(Widget(id));
    if (!table) return;
    // The loop then runs over exactly columns.size() columns, giving each one a centered heading
    // and its width.
    table->setColumnCount(static_cast<int>(columns.size()));
    for (int c = 0; c < table->columnCount(); ++c) {
        auto* heading = new QTableWidgetItem(Q(columns[static_cast<size_t>(c)].heading));
        heading->setTextAlignment(Qt::AlignCenter);
        table->setHorizontalHeaderItem(c, heading);
        table->setColumnWidth(c, columns[static_cast<size_t>(c)].widthPx);
    }
}

void QtControls::SetRows(int id, const std::vector<ListRow>& rows) {
    auto* table = qobject_cast<QTableWidget*>(Widget(id));
    if (!table) return;
    // Emptying first means each SetRow call below has an index equal to rowCount and so appends.
    table->setRowCount(0);
    for (size_t row = 0; row < rows.size(); ++row) SetRow(id, static_cast<int>(row), rows[row]);
}

void QtControls::SetRow(int id, int index, const ListRow& row) {
    auto* table = qobject_cast<QTableWidget*>(Widget(id));
    // `index` may equal rowCount, which appends; a smaller index replaces that row, removing the
    // old one with its items and inserting a fresh one.
    if (!table || index < 0 || index > table->rowCount()) return;
    if (index < table->rowCount()) table->removeRow(index);
    table->insertRow(index);
    // Only as many cells as both the columns and the row have are set, so a short row leaves its
    // later cells empty and extra values are dropped.
    for (int c = 0; c < table->columnCount() && c < static_cast<int>(row.size()); ++c) {
        auto* cell = new QTableWidgetItem(Q(row[static_cast<size_t>(c)]));
        cell->setTextAlignment(Qt::AlignCenter);
        table->setItem(index, c, cell);
    }
}

std::vector<int> QtControls::SelectedRows(int id) const {
    std::vector<int> rows;
    auto* table = qobject_cast<QTableWidget*>(Widget(id));
    if (!table) return rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Rows are checked from the top, so the result is in ascending order; QModelIndex() as
        // parent means the table's own rows.
        if (table->selectionModel()->isRowSelected(row, QModelIndex())) rows.push_back(row);
    }
    return rows;
}

void QtControls::AddSelectedRow(int id, int row) {
    auto* table = qobject_cast<QTableWidget*>(Widget(id));
    if (!table || row < 0 || row >= table->rowCount()) return;
    // Select with Rows adds the whole row to what is already selected and does not replace it.
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void QtControls::SetTree(int id, const std::vector<TreeItem>& roots) {
    auto* tree = qobject_cast<QTreeWidget*>(Widget(id));
    if (!tree) return;
    tree->clear();
    for (const TreeItem& root : roots) AddTreeItem(nullptr, tree, root);
}

std::vector<std::string> QtControls::ChosenTreeItem(int id) const {
    std::vector<std::string> path;
    auto* tree = qobject_cast<QTreeWidget*>(Widget(id));
    // Walks from the current item up through its parents, putting each text in front, so the path
    // runs from the root: item "b" under "a" gives {"a", "b"}; empty with no tree or no current
    // item.
    for (const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr; item; item = item->parent())
        path.insert(path.begin(), Utf8(item->text(0)));
    return path;
}

void QtControls::ChooseTreeItem(int id, const std::vector<std::string>& path) {
    auto* tree = qobject_cast<QTreeWidget*>(Widget(id));
    if (!tree || path.empty()) return;
    QTreeWidgetItem* item = nullptr;
    // Each step looks only among the children of the item found so far (top-level items first).
    // The first item with that text wins when texts repeat, and a step that finds nothing leaves
    // the current item as it was.
    for (const std::string& text : path) {
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* candidate = item ? item->child(i) : tree->topLevelItem(i);
            if (candidate->text(0) == Q(text)) found = candidate;
        }
        if (!found) return;
        item = found;
    }
    tree->setCurrentItem(item);
}

void QtControls::SetProgress(int id, int value, int maximum) {
    auto* bar = qobject_cast<QProgressBar*>(Widget(id));
    if (!bar) return;
    // The range is set before the value so that a value above the old maximum still counts.
    bar->setRange(0, maximum);
    bar->setValue(value);
}

void QtControls::Enable(int id, bool enabled) {
    // A menu item and a widget may share an id; both are switched.
    if (QAction* item = menuItems.value(id, nullptr)) item->setEnabled(enabled);
    if (QWidget* widget = Widget(id)) widget->setEnabled(enabled);
}

bool QtControls::Enabled(int id) const {
    if (QAction* item = menuItems.value(id, nullptr)) return item->isEnabled();
    QWidget* widget = Widget(id);
    // isEnabledTo(window) ignores the window's own state, so while RunWithWindowOff has the window
    // off its controls still count as enabled.
    return widget && widget->isEnabledTo(widget->window());
}

void QtControls::Show(int id, bool shown) {
    if (QWidget* widget = Widget(id)) widget->setVisible(shown);
}

void QtControls::Focus(int id) {
    if (QWidget* widget = Widget(id)) widget->setFocus();
}

// Typed, pasted or dropped: a paste refused is said in a message box.
void QtControls::Limit(int id, const NamedField& rule) {
    QWidget* widget = Widget(id);
    auto* edit = qobject_cast<QLineEdit*>(widget);
    // For a box the rule goes on its edit field; a box that is not editable has none, and then
    // nothing is limited.
    if (auto* box = qobject_cast<QComboBox*>(widget)) edit = box->lineEdit();
    if (edit == nullptr) return;
    edit->setValidator(new FieldValidator(rule, edit));
    new PasteGuard(rule, edit);
}

std::string QtControls::AccessibleName(int id) const {
    QWidget* widget = Widget(id);
    return widget ? Utf8(widget->accessibleName()) : std::string();
}

void QtControls::SetAccessibleName(int id, std::string_view name) {
    if (QWidget* widget = Widget(id)) widget->setAccessibleName(Q(name));
}

void QtControls::SetAccessibleDescription(int id, std::string_view description) {
    if (QWidget* widget = Widget(id)) widget->setAccessibleDescription(Q(description));
}

void QtControls::OnCommand(int id, std::function<void()> handler) {
    if (QAction* item = menuItems.value(id, nullptr)) {
        // The menu item takes the handler alone; a widget with the same id gets nothing.
        QObject::connect(item, &QAction::triggered, owner, handler);
        return;
    }
    QWidget* widget = Widget(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, owner, handler);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, owner, handler);
        // The keyboard's way: Enter on an item does what a double-click does.
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto* shortcut = new QShortcut(key, tree);
            // WidgetShortcut fires only while the tree itself has the focus, so Enter keeps its
            // meaning in other controls.
            shortcut->setContext(Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, owner, handler);
        }
    }
}

void QtControls::OnChange(int id, std::function<void()> handler) {
    QWidget* widget = Widget(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // textChanged also fires when SetText changes the text, not only when the user types.
        QObject::connect(edit, &QLineEdit::textChanged, owner, handler);
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // activated fires on the user's choice only, not when SetItems or Select change the index.
        QObject::connect(box, &QComboBox::activated, owner, handler);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, owner, handler);
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, owner, handler);
    }
}
