#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct NamedField;

// One row of a list view, its cells from left to right.
using ListRow = std::vector<std::string>;

// A column of a list view: its heading and its width in pixels at the
// dialog font's base size.
struct ListColumn {
    std::string heading;
    int widthPx = 0;
};

// An item of a tree view and the items below it.
struct TreeItem {
    std::string text;
    std::vector<TreeItem> children;
    bool expanded = false;
};

// The controls of one dialog or page built from a res/ template, addressed by
// their ids. This is all the page, dialog and command logic knows of a
// toolkit: the Qt window implements it, a native Win32 window can, and the
// tests' fake does. Text is UTF-8 both ways. An id the template lacks, or a
// call that does not fit the control's kind, does nothing (and reads as
// empty, unchecked, -1). In a window with a menu bar the menu items' ids
// count as controls too: OnCommand and Enable reach them.
// UI thread only.
class Controls {
public:
    virtual ~Controls() = default;

    // An edit's text, an editable drop-down's edit field, a label's or a
    // button's caption, a drop-down list's chosen item ("" with none chosen).
    virtual std::string Text(int id) const = 0;
    // Sets it; on an edit this counts as a change (OnChange runs).
    virtual void SetText(int id, std::string_view text) = 0;

    virtual bool Checked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // A drop-down's items, replaced as a whole; none is chosen afterwards.
    virtual void SetItems(int id, const std::vector<std::string>& items) = 0;
    virtual std::vector<std::string> Items(int id) const = 0;
    // The chosen item's index, or -1; Select(id, -1) chooses none.
    virtual int Selected(int id) const = 0;
    virtual void Select(int id, int index) = 0;

    // A list view's columns and rows; rows replace the rows shown, unselected.
    virtual void SetColumns(int id, const std::vector<ListColumn>& columns) = 0;
    virtual void SetRows(int id, const std::vector<ListRow>& rows) = 0;
    // Fills row `index` anew (a row past the last is appended), unselected;
    // the other rows keep their selection.
    virtual void SetRow(int id, int index, const ListRow& row) = 0;
    // The selected rows, top to bottom.
    virtual std::vector<int> SelectedRows(int id) const = 0;
    // Adds `row` to the selection; the rows already selected stay selected.
    virtual void AddSelectedRow(int id, int row) = 0;

    // A tree view's items, replaced as a whole, none chosen.
    virtual void SetTree(int id, const std::vector<TreeItem>& roots) = 0;
    // The chosen item as the texts from its root down to it; empty with none.
    virtual std::vector<std::string> ChosenTreeItem(int id) const = 0;
    // Chooses the item at `path` (texts from its root down), if there is one.
    virtual void ChooseTreeItem(int id, const std::vector<std::string>& path) = 0;

    // A progress bar: `value` of `maximum`; a maximum of 0 shows work of unknown length.
    virtual void SetProgress(int id, int value, int maximum) = 0;

    virtual void Enable(int id, bool enabled) = 0;
    // Whether the control itself is enabled, whatever its dialog is.
    virtual bool Enabled(int id) const = 0;
    virtual void Show(int id, bool shown) = 0;
    virtual void Focus(int id) = 0;

    // What an edit accepts, by the parameter table's rule for its field:
    // digits only where the field has a range, no more device code page
    // bytes than the field holds, no character its set command cannot carry.
    virtual void Limit(int id, const NamedField& rule) = 0;

    // The name assistive technology reads for a control; the templates give
    // one to each (its label, its caption or its group box's title).
    virtual std::string AccessibleName(int id) const = 0;
    virtual void SetAccessibleName(int id, std::string_view name) = 0;
    // A second line read after the name, to tell alike controls apart.
    virtual void SetAccessibleDescription(int id, std::string_view description) = 0;

    // A click on a button or a menu item, or Enter on it; Enter or a double
    // click on a tree item.
    virtual void OnCommand(int id, std::function<void()> handler) = 0;
    // An edit's text changed (whoever changed it), a check box toggled by
    // the user, a drop-down item chosen by the user, a list view's selection
    // changed.
    virtual void OnChange(int id, std::function<void()> handler) = 0;
};
