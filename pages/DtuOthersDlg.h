#pragma once

#include <string_view>

#include "pages/AtDlg.h"

// The run parameters page: identity code, debug output, heartbeat, reconnect
// interval, protocol type and, for protocol "SR" only, the DTU's own phone
// number (row 7, shown only while that protocol is chosen).
class CDtuOthersDlg : public CAtDlg {
public:
    CDtuOthersDlg(Controls& controls, DtuParams& params);

    void LoadParams() override;

private:
    // Shows the phone number row exactly when `protocol` is "SR". A hidden
    // row keeps its text and is stored all the same.
    void ShowPhoneRowFor(std::string_view protocol);
};
