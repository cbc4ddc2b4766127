#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "params/ParamFields.h"
#include "ui/Controls.h"

struct DialogTemplate;

// The controls of one template without a toolkit, for the page and dialog
// logic's tests: every control keeps its state in plain members the test can
// read, and the test acts as the user with Type, Choose, Tick and Click,
// which run the handlers as a toolkit would. Built from the template, as the
// windows are: each control's text, a list's items (sorted where the
// template says so, none chosen), hidden where the template says so.
class FakeControls : public Controls {
public:
    struct Control {
        std::string text;
        bool checked = false;
        std::vector<std::string> items;
        int selected = -1;
        std::vector<ListColumn> columns;
        std::vector<ListRow> rows;
        std::vector<int> selectedRows;
        std::vector<TreeItem> tree;
        std::vector<std::string> chosenTreeItem;
        int progress = 0;
        int progressMaximum = 100;
        bool enabled = true;
        bool shown = true;
        std::optional<NamedField> limit;
        std::string accessibleName;
        std::string accessibleDescription;
        std::vector<std::function<void()>> onCommand;
        std::vector<std::function<void()>> onChange;
    };

    explicit FakeControls(const DialogTemplate& dialog);
    FakeControls() = default;

    // The control `id`, made on first use when the template lacks it.
    Control& At(int id) { return controls[id]; }
    bool Has(int id) const { return controls.contains(id); }
    // The control that has the focus, or -1.
    int focused = -1;

    // The user: types `text` as the whole content (refused, leaving the
    // text as it was, when the control's limit does not take it; returns
    // whether it was taken), chooses item `index`, ticks or clears a check
    // box, clicks a button or a menu item (or presses Enter on a tree item).
    bool Type(int id, const std::string& text);
    void Choose(int id, int index);
    void Tick(int id, bool checked);
    void Click(int id);
    // Selects exactly `rows` of a list view, as a mouse would.
    void SelectRows(int id, const std::vector<int>& rows);

    std::string Text(int id) const override;
    void SetText(int id, std::string_view text) override;
    bool Checked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void SetItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> Items(int id) const override;
    int Selected(int id) const override;
    void Select(int id, int index) override;
    void SetColumns(int id, const std::vector<ListColumn>& columns) override;
    void SetRows(int id, const std::vector<ListRow>& rows) override;
    void SetRow(int id, int index, const ListRow& row) override;
    std::vector<int> SelectedRows(int id) const override;
    void AddSelectedRow(int id, int row) override;
    void SetTree(int id, const std::vector<TreeItem>& roots) override;
    std::vector<std::string> ChosenTreeItem(int id) const override;
    void ChooseTreeItem(int id, const std::vector<std::string>& path) override;
    void SetProgress(int id, int value, int maximum) override;
    void Enable(int id, bool enabled) override;
    bool Enabled(int id) const override;
    void Show(int id, bool shown) override;
    void Focus(int id) override;
    void Limit(int id, const NamedField& rule) override;
    std::string AccessibleName(int id) const override;
    void SetAccessibleName(int id, std::string_view name) override;
    void SetAccessibleDescription(int id, std::string_view description) override;
    void OnCommand(int id, std::function<void()> handler) override;
    void OnChange(int id, std::function<void()> handler) override;

private:
    const Control* Find(int id) const;
    static void Run(const std::vector<std::function<void()>>& handlers);

    std::map<int, Control> controls;
    std::map<int, bool> editable;  // edits and editable drop-downs, whose text changes run OnChange
};
