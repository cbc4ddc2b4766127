#pragma once

#include "pages/AtDlg.h"

// The serial page: the DTU's own serial line (the side facing the user's
// equipment, not the PC's port) and its packet interval. It is the page shown
// at start-up.
class CDtuComportDlg : public CAtDlg {
public:
    CDtuComportDlg(Controls& controls, DtuParams& params);
};
