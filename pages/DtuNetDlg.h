#pragma once

#include "pages/AtDlg.h"

// The mobile service page: the access point through which the DTU dials into
// the mobile data network, with its user name and password. The access point
// is whatever its edit part holds: a value in any letter case is shown as
// stored, not matched against the list.
class CDtuNetDlg : public CAtDlg {
public:
    CDtuNetDlg(Controls& controls, DtuParams& params);
};
