#pragma once

#include <cstdint>

#include "app/PageWindow.h"

struct DtuParams;

class QTableWidget;

// The data collection page: the collection and report intervals and the list
// of up to 16 Modbus poll commands. Unlike the other pages it keeps the block
// current by itself: the interval edits copy every change into the block, and
// the command editor writes its entry straight into collectCmds; the list is a
// view of that table. So showing or hiding it neither loads nor stores, and the
// page can never be dismissed.
//
// Threads: the public Load... and Store... operations may be called from the
// device worker; they carry out every control access on the UI thread and
// return when it is done. Everything else runs on the UI thread.
class CDTUCollData : public PageWindow {
    Q_OBJECT
public:
    // What the command editor is opened for (editMode).
    enum EditMode : uint8_t { kEditNothing = 0, kEditAdd = 1, kEditModify = 3 };

    // Sets g_collData. Creating the page empties collectCount: the list starts empty.
    explicit CDTUCollData(QWidget* parent);

    // The interval edits only: the list is rebuilt by LoadCollectPage.
    void LoadParams() override { LoadIntervals(); }
    // Nothing to do: the block is always current.
    void StoreParams() override {}

    // Refills the interval edits and rebuilds the list from collectCmds.
    virtual void LoadCollectPage();
    // Refills the interval edits from the block.
    virtual void LoadIntervals();
    // Copies the interval edits into the block; an empty edit leaves its field.
    virtual void StoreIntervals();

    // What the command editor reads and changes while it is open.
    int RowCount() const;
    // The first selected row from the top, or -1.
    int FirstSelectedRow() const;
    // The device address shown in `row`.
    QString RowDeviceAddress(int row) const;
    // Adds `row` to the selection; other selected rows stay selected.
    void AddRowToSelection(int row);

    uint8_t editMode = kEditNothing;
    int8_t editIndex = 0;  // the collectCmds entry the editor works on

protected:
    bool LoadsOnShow() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command buttons.
    void AddCommand();
    void DeleteCommand();
    void ModifyCommand();
    void CheckCommands();

    // How the type cell reads preambleType (see FillRow).
    enum class TypeCell { AfterEdit, AfterLoad };

    void SetUpList();
    void FillRow(int row, TypeCell rule);
    void RebuildRows(int count, TypeCell rule);
    void FocusLastSelectedRow();
    bool FilterKey(int key, QObject* focus);

    QTableWidget* list = nullptr;
    DtuParams& params;  // the device's block
};

// The one data collection page, set by its constructor.
extern CDTUCollData* g_collData;
