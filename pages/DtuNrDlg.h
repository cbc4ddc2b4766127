#pragma once

#include "pages/AtDlg.h"

// The SMS authorisation page: the phone numbers allowed to exchange short
// messages with the DTU and the password a message must carry. Password
// authorisation is on exactly when a password is set, so every store derives
// smsAuthEnabled from the password.
class CDtuNrDlg : public CAtDlg {
public:
    CDtuNrDlg(Controls& controls, DtuParams& params);

    void StoreParams() override;
};
