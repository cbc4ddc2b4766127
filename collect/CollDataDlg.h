#pragma once

#include <functional>
#include <vector>

#include "collect/CollectCommandList.h"
#include "collect/EditCmdDlg.h"
#include "pages/AtDlg.h"

class Toolkit;

// The data collection page: the collection and report intervals and the list
// of up to 16 Modbus poll commands. Unlike the other pages it keeps the block
// current by itself: the interval edits copy every change into the block, and
// the command editor writes its entry straight into collectCmds; the list is a
// view of that table. So showing or hiding it neither loads nor stores.
//
// Threads: the public Load... and Store... operations may be called from the
// device worker; they carry out every control access on the UI thread and
// return when it is done. Everything else runs on the UI thread.
class CDTUCollData : public CAtDlg {
public:
    // Checks the commands of the rows given (all when none) against a meter.
    using MeterCheck = std::function<void(const std::vector<int>& rows)>;

    // `toolkit` must outlive the page. Creating the page empties
    // collectCount: the list starts empty.
    CDTUCollData(Controls& controls, DtuParams& params, Toolkit& toolkit, MeterCheck meterCheck);

    // The interval edits only: the list is rebuilt by LoadCollectPage.
    void LoadParams() override { LoadIntervals(); }
    // Nothing to do: the block is always current.
    void StoreParams() override {}
    bool LoadsOnShow() const override { return false; }

    // Refills the interval edits and rebuilds the list from collectCmds.
    void LoadCollectPage();
    // Refills the interval edits from the block.
    void LoadIntervals();
    // Copies the interval edits into the block; an empty edit leaves its field.
    void StoreIntervals();

    const CollectCommandList& List() const { return list; }

    // What the command editor was last opened for, and on which entry.
    CEditCmdDlg::EditMode editMode = CEditCmdDlg::kEditNothing;
    int editIndex = 0;

private:
    // The command buttons.
    void AddCommand();
    void DeleteCommand();
    void ModifyCommand();
    void CheckCommands();
    int FirstSelectedRow() const;

    Toolkit& toolkit;
    MeterCheck meterCheck;
    CollectCommandList list;
};
