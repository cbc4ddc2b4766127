#pragma once

#include <string>
#include <vector>

#include "pages/AtDlg.h"

class CDtuDevice;
class Toolkit;

// The custom command page: up to five command lines of the user's own, sent
// when "发送" is pressed and at the end of every successful device read and
// write. It edits nothing in the parameter block; the lines live only in its
// controls for as long as the program runs.
class CCustomAtDlg : public CAtDlg {
public:
    static constexpr int kRows = 5;

    // `toolkit` and `device` must outlive the page.
    CCustomAtDlg(Controls& controls, DtuParams& params, Toolkit& toolkit, CDtuDevice& device);

    // Enables each row's edit box exactly when its row is ticked.
    void LoadParams() override;
    void StoreParams() override {}

    // The ticked, non-empty lines as the device receives them (FreeCommandLine),
    // "\r\n" appended. UI thread.
    std::vector<std::string> TickedLines() const;

private:
    void EnableRow(int row);

    Toolkit& toolkit;
    CDtuDevice& device;
};
