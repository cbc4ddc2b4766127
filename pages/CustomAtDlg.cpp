#include "pages/CustomAtDlg.h"

#include "device/DtuDevice.h"
#include "device/FreeCommandLine.h"
#include "params/ParamTransfer.h"
#include "res/CustomCommandPageIds.h"
#include "ui/Toolkit.h"

namespace {

struct Row {
    int tick;
    int edit;
};
namespace ids = custom_command_page;
constexpr Row kRowIds[CCustomAtDlg::kRows] = {{ids::kTick1, ids::kLine1},
                                              {ids::kTick2, ids::kLine2},
                                              {ids::kTick3, ids::kLine3},
                                              {ids::kTick4, ids::kLine4},
                                              {ids::kTick5, ids::kLine5}};

}  // namespace

CCustomAtDlg::CCustomAtDlg(Controls& controls, DtuParams& params, Toolkit& toolkit, CDtuDevice& device)
    : CAtDlg(controls, params, {}), toolkit(toolkit), device(device) {
    for (int row = 0; row < kRows; ++row) {
        // The check box is the row's label; what a tick does beyond "发送" is
        // said beside the list, and read out with the box.
        controls.SetAccessibleName(kRowIds[row].edit, controls.AccessibleName(kRowIds[row].tick));
        controls.SetAccessibleDescription(kRowIds[row].tick, controls.Text(ids::kTickedHint));
        controls.OnCommand(kRowIds[row].tick, [this, row] { EnableRow(row); });
    }
    // Five lines take up to two seconds. They are sent on a helper thread
    // while the window stays painted and takes no input, so nothing else can
    // reach the port. The lines are read here, on the UI thread.
    controls.OnCommand(ids::kSend, [this] {
        const CustomLines lines = TickedLines();
        this->toolkit.RunWithWindowOff([this, &lines] { SendCustomLines(this->device, lines); });
    });
}

void CCustomAtDlg::LoadParams() {
    for (int row = 0; row < kRows; ++row) EnableRow(row);
}

void CCustomAtDlg::EnableRow(int row) {
    controls.Enable(kRowIds[row].edit, controls.Checked(kRowIds[row].tick));
}

std::vector<std::string> CCustomAtDlg::TickedLines() const {
    std::vector<std::string> lines;
    for (const Row& row : kRowIds) {
        if (!controls.Checked(row.tick)) continue;
        std::string line = FreeCommandLine(controls.Text(row.edit));
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}
