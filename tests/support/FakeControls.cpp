/*
 * Stands in for a windowing toolkit's controls in tests. Each control id maps to a Control record
 * that holds its text, list items, rows, tree, flags and handler lists. A record is built from a
 * dialog template or made on first use through At. Setters change the record without running
 * handlers, except SetText on an editable control whose text changes, and AddSelectedRow. The
 * user-action methods Type, Choose, Tick, Click and SelectRows change state and then run the
 * control's onChange or onCommand handlers, as a toolkit would. Readers never create a control:
 * for an unknown id they return empty, -1 or false.
 */
#include "FakeControls.h"

#include <algorithm>
#include <sstream>

#include "res/DialogTemplate.h"
#include "ui/FieldInput.h"

namespace {

// Splits on '\n' with getline. Null or empty text gives no items, and a trailing newline adds no
// empty last item. "a\n\nb" gives "a", "" and "b".
std::vector<std::string> SplitItems(const char* text) {
    std::vector<std::string> items;
    std::istringstream lines(text ? text : "");
    for (std::string item; std::getline(lines, item, '\n');) items.push_back(item);
    return items;
}

// Only these two kinds take their template text as items; every other kind takes it as text.
bool IsList(ControlKind kind) {
    return kind == ControlKind::DropList || kind == ControlKind::DropDownEdit;
}

}  // namespace

FakeControls::FakeControls(const DialogTemplate& dialog) {
    for (const ControlTemplate& c : dialog.controls) {
        // Controls without an id can't be addressed by a test, so they get no record.
        if (c.id == kNoId) continue;
        Control& control = controls[c.id];
        if (IsList(c.kind)) {
            control.items = SplitItems(c.text);
            // std::sort orders by bytes, so "Z" comes before "a".
            if (c.style & kSorted) std::sort(control.items.begin(), control.items.end());
        } else if (c.kind != ControlKind::PasswordEdit) {
            control.text = c.text ? c.text : "";
        }
        control.shown = !(c.style & kHidden);
        // Recorded per id so that SetText and Select can tell which controls behave like edit
        // fields.
        editable[c.id] = c.kind == ControlKind::Edit || c.kind == ControlKind::PasswordEdit ||
                         c.kind == ControlKind::DropDownEdit;
    }
}

const FakeControls::Control* FakeControls::Find(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : &found->second;
}

void FakeControls::Run(const std::vector<std::function<void()>>& handlers) {
    // A copy: a handler may add handlers.
    const std::vector<std::function<void()>> now = handlers;
    for (const auto& handler : now) handler();
}

bool FakeControls::Type(int id, const std::string& text) {
    Control& control = At(id);
    // When a limit is set and refuses the text, nothing changes and no handler runs. Without a
    // limit, any text is taken.
    if (control.limit && !FieldTakes(*control.limit, text)) return false;
    // SetText runs onChange only for an editable control whose text actually differs.
    SetText(id, text);
    return true;
}

void FakeControls::Choose(int id, int index) {
    // Select ignores an index outside -1..size-1, but onChange still runs.
    Select(id, index);
    Run(At(id).onChange);
}

void FakeControls::Tick(int id, bool checked) {
    // The state is set first, so handlers read the new value. onChange then runs before onCommand.
    At(id).checked = checked;
    Run(At(id).onChange);
    Run(At(id).onCommand);
}

void FakeControls::Click(int id) {
    Run(At(id).onCommand);
}

void FakeControls::SelectRows(int id, const std::vector<int>& rows) {
    // Replaces the whole selection exactly as given, in the given order and without range checks.
    At(id).selectedRows = rows;
    Run(At(id).onChange);
}

std::string FakeControls::Text(int id) const {
    const Control* control = Find(id);
    if (!control) return {};
    // A list with a chosen item and empty text reports that item. With items {"A","B"}, selected 1
    // and text "" the result is "B". An editable drop-down already copies the item into its text
    // when it is selected.
    if (control->selected >= 0 && control->selected < static_cast<int>(control->items.size()) &&
        control->text.empty())
        return control->items[static_cast<size_t>(control->selected)];
    return control->text;
}

void FakeControls::SetText(int id, std::string_view text) {
    Control& control = At(id);
    // Compared before the assignment, so setting the same text again runs no handler.
    const bool changed = control.text != text;
    control.text = std::string(text);
    if (changed && editable[id]) Run(control.onChange);
}

bool FakeControls::Checked(int id) const {
    const Control* control = Find(id);
    return control && control->checked;
}

void FakeControls::SetChecked(int id, bool checked) {
    At(id).checked = checked;
}

void FakeControls::SetItems(int id, const std::vector<std::string>& items) {
    At(id).items = items;
    // New items always clear the choice. An editable drop-down's text is left as it was.
    At(id).selected = -1;
}

std::vector<std::string> FakeControls::Items(int id) const {
    const Control* control = Find(id);
    return control ? control->items : std::vector<std::string>{};
}

int FakeControls::Selected(int id) const {
    const Control* control = Find(id);
    return control ? control->selected : -1;
}

void FakeControls::Select(int id, int index) {
    Control& control = At(id);
    // -1 is accepted and clears the choice. Any other index out of range leaves the control
    // untouched.
    if (index < -1 || index >= static_cast<int>(control.items.size())) return;
    control.selected = index;
    // An editable drop-down's edit field shows the chosen item.
    if (editable[id]) control.text = index >= 0 ? control.items[static_cast<size_t>(index)] : std::string();
}

void FakeControls::SetColumns(int id, const std::vector<ListColumn>& columns) {
    At(id).columns = columns;
}

void FakeControls::SetRows(int id, const std::vector<ListRow>& rows) {
    At(id).rows = rows;
    At(id).selectedRows.clear();
}

void FakeControls::SetRow(int id, int index, const ListRow& row) {
    Control& control = At(id);
    // An index equal to the row count appends. With 3 rows, index 3 appends a fourth row, while
    // index 4 or -1 is ignored.
    if (index < 0 || index > static_cast<int>(control.rows.size())) return;
    if (index == static_cast<int>(control.rows.size())) {
        control.rows.push_back(row);
    } else {
        control.rows[static_cast<size_t>(index)] = row;
    }
    // The replaced row loses its selection; an appended row was never selected.
    std::erase(control.selectedRows, index);
}

std::vector<int> FakeControls::SelectedRows(int id) const {
    const Control* control = Find(id);
    if (!control) return {};
    // Stored in the order the rows were selected; the caller always gets them ascending.
    std::vector<int> rows = control->selectedRows;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FakeControls::AddSelectedRow(int id, int row) {
    Control& control = At(id);
    if (row < 0 || row >= static_cast<int>(control.rows.size())) return;
    // A row that is already selected returns early, without running onChange.
    if (std::find(control.selectedRows.begin(), control.selectedRows.end(), row) !=
        control.selectedRows.end())
        return;
    control.selectedRows.push_back(row);
    Run(control.onChange);
}

void FakeControls::SetTree(int id, const std::vector<TreeItem>& roots) {
    At(id).tree = roots;
    At(id).chosenTreeItem.clear();
}

std::vector<std::string> FakeControls::ChosenTreeItem(int id) const {
    const Control* control = Find(id);
    return control ? control->chosenTreeItem : std::vector<std::string>{};
}

void FakeControls::ChooseTreeItem(int id, const std::vector<std::string>& path) {
    // Walks the tree one level per path step, taking the first item whose text matches. If any
    // step is missing, the choice stays unchanged. An empty path clears the choice.
    const std::vector<TreeItem>* level = &At(id).tree;
    for (const std::string& text : path) {
        const auto item =
            std::find_if(level->begin(), level->end(), [&](const TreeItem& i) { return i.text == text; });
        if (item == level->end()) return;
        level = &item->children;
    }
    At(id).chosenTreeItem = path;
}

void FakeControls::SetProgress(int id, int value, int maximum) {
    // Both values are stored as given, with no check that value lies within 0..maximum.
    At(id).progress = value;
    At(id).progressMaximum = maximum;
}

void FakeControls::Enable(int id, bool enabled) {
    At(id).enabled = enabled;
}

bool FakeControls::Enabled(int id) const {
    const Control* control = Find(id);
    return control && control->enabled;
}

void FakeControls::Show(int id, bool shown) {
    At(id).shown = shown;
}

void FakeControls::Focus(int id) {
    // Records the id only; the control need not exist.
    focused = id;
}

void FakeControls::Limit(int id, const NamedField& rule) {
    // Only Type checks this rule; SetText and Select bypass it.
    At(id).limit = rule;
}

std::string FakeControls::AccessibleName(int id) const {
    const Control* control = Find(id);
    return control ? control->accessibleName : std::string();
}

void FakeControls::SetAccessibleName(int id, std::string_view name) {
    At(id).accessibleName = std::string(name);
}

void FakeControls::SetAccessibleDescription(int id, std::string_view description) {
    At(id).accessibleDescription = std::string(description);
}

void FakeControls::OnCommand(int id, std::function<void()> handler) {
    // Handlers accumulate in the order they are added, and every one runs on each event.
    At(id).onCommand.push_back(std::move(handler));
}

void FakeControls::OnChange(int id, std::function<void()> handler) {
    At(id).onChange.push_back(std::move(handler));
}
