#pragma once

#include "pages/AtDlg.h"

// The SMS authorisation page: the phone numbers allowed to exchange short
// messages with the DTU and the password a message must carry. Password
// authorisation is on exactly when a password is set, so every store derives
// smsAuthEnabled from the password.
class CDtuNrDlg : public CAtDlg {
    Q_OBJECT
public:
    explicit CDtuNrDlg(QWidget* parent);

    void LoadParams() override;
    void StoreParams() override;
};
