#include "collect/CollDataDlg.h"

#include "params/DtuParams.h"
#include "res/CollectPageIds.h"
#include "res/Templates.h"
#include "ui/Toolkit.h"

namespace ids = collect_page;

namespace {

const char* const kTooManyCommands = "最大支持16条指令";
const char* const kNoCommandSelected = "命令编号未选中";

constexpr FieldBinding kIntervals[] = {
    {ids::kCollectInterval, "collectInterval", Bind::Text},
    {ids::kReportInterval, "reportInterval", Bind::Text},
};

}  // namespace

CDTUCollData::CDTUCollData(Controls& controls, DtuParams& params, Toolkit& toolkit, MeterCheck meterCheck)
    : CAtDlg(controls, params, kIntervals),
      toolkit(toolkit),
      meterCheck(std::move(meterCheck)),
      list(params) {
    controls.SetColumns(ids::kList, CollectCommandList::Columns());
    for (const FieldBinding& interval : kIntervals) {
        controls.OnChange(interval.id, [this, interval] {
            StoreBindings({&interval, 1}, this->controls, this->params);
        });
    }
    controls.OnCommand(ids::kAdd, [this] { AddCommand(); });
    controls.OnCommand(ids::kDelete, [this] { DeleteCommand(); });
    controls.OnCommand(ids::kModify, [this] { ModifyCommand(); });
    controls.OnCommand(ids::kCheck, [this] { CheckCommands(); });
}

void CDTUCollData::LoadCollectPage() {
    toolkit.RunOnUiThread([this] {
        LoadIntervals();
        list.LoadFromBlock();
        controls.SetRows(ids::kList, list.Rows());
    });
}

void CDTUCollData::LoadIntervals() {
    // Each text set is a change, which writes it back into its field.
    toolkit.RunOnUiThread([this] { CAtDlg::LoadParams(); });
}

void CDTUCollData::StoreIntervals() {
    toolkit.RunOnUiThread([this] {
        for (const FieldBinding& interval : kIntervals) {
            if (!controls.Text(interval.id).empty()) StoreBindings({&interval, 1}, controls, params);
        }
    });
}

int CDTUCollData::FirstSelectedRow() const {
    const std::vector<int> rows = controls.SelectedRows(ids::kList);
    return rows.empty() ? -1 : rows.front();
}

void CDTUCollData::AddCommand() {
    editMode = CEditCmdDlg::kEditAdd;
    if (list.Full()) {
        toolkit.ShowMessage(kTooManyCommands);
        return;
    }
    editIndex = list.Count();
    const std::unique_ptr<Dialog> dialog = toolkit.CreateDialog(kCommandEditorDialog);
    CEditCmdDlg editor(*dialog, toolkit, params, list, editMode, editIndex);
    if (!editor.Run()) return;
    list.Added();
    controls.SetRow(ids::kList, list.Count() - 1, list.Rows().back());
}

// Deletes the first selected command only, however many rows are selected.
void CDTUCollData::DeleteCommand() {
    const int deleted = FirstSelectedRow();
    if (deleted < 0) {
        toolkit.ShowMessage(kNoCommandSelected);
        return;
    }
    list.Delete(deleted);
    controls.SetRows(ids::kList, list.Rows());
    // The command that followed now stands in the deleted one's row.
    if (deleted < list.Count()) controls.AddSelectedRow(ids::kList, deleted);
}

// Modifies the first selected command only. The row is filled again from the
// table whatever the editor did: a refused OK may already have stored some
// fields. A successful OK moves the selection on to the next row; the
// modified row itself ends unselected.
void CDTUCollData::ModifyCommand() {
    const int row = FirstSelectedRow();
    if (row < 0) {
        editMode = CEditCmdDlg::kEditNothing;
        toolkit.ShowMessage(kNoCommandSelected);
        return;
    }
    editMode = CEditCmdDlg::kEditModify;
    editIndex = row;
    bool accepted = false;
    {
        const std::unique_ptr<Dialog> dialog = toolkit.CreateDialog(kCommandEditorDialog);
        CEditCmdDlg editor(*dialog, toolkit, params, list, editMode, editIndex);
        accepted = editor.Run();
    }
    if (accepted) controls.AddSelectedRow(ids::kList, row + 1 < list.Count() ? row + 1 : row);
    list.Refill(row);
    controls.SetRow(ids::kList, row, list.Rows()[static_cast<size_t>(row)]);
}

// The selected commands, or all, against a meter on a port of the PC.
void CDTUCollData::CheckCommands() {
    if (meterCheck) meterCheck(controls.SelectedRows(ids::kList));
}
