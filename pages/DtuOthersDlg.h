#pragma once

#include "pages/AtDlg.h"

// The run parameters page: identity code, debug output, heartbeat, reconnect
// interval, protocol type and, for protocol "SR" only, the DTU's own phone
// number (row 7, shown only while that protocol is chosen).
class CDtuOthersDlg : public CAtDlg {
    Q_OBJECT
public:
    explicit CDtuOthersDlg(QWidget* parent);

    void LoadParams() override;
    void StoreParams() override;

private:
    // Shows the phone number row exactly when `protocol` is "SR". A hidden
    // row keeps its text and is stored all the same.
    void ShowPhoneRowFor(const QString& protocol);
};
