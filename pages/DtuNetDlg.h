#pragma once

#include "pages/AtDlg.h"

// The mobile service page: the access point through which the DTU dials into
// the mobile data network, with its user name and password.
class CDtuNetDlg : public CAtDlg {
    Q_OBJECT
public:
    explicit CDtuNetDlg(QWidget* parent);

    void LoadParams() override;
    void StoreParams() override;
};
