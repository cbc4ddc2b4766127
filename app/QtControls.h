#pragma once

#include <QHash>
#include <QObject>

#include "ui/Controls.h"

class ControlSet;
class QAction;
class QWidget;

// Controls over the Qt widgets of one template (a ControlSet) and, in the
// main window, its menu items. Handlers are connected with `owner` as their
// context, so none outlives the widgets. UI thread only.
class QtControls : public Controls {
public:
    // `controls` and `owner` must outlive this object.
    QtControls(const ControlSet& controls, QObject* owner) : controls(controls), owner(owner) {}

    // The menu items, by command id, that count as controls too.
    void AddMenuItems(const QHash<int, QAction*>& items) { menuItems.insert(items); }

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
    QWidget* Widget(int id) const;

    const ControlSet& controls;
    QObject* owner;
    QHash<int, QAction*> menuItems;
};
