#pragma once

#include "pages/AtDlg.h"

// The data channel page: the transport shared by all channels and the server
// address and port of each of the five data channels. Channel 1 has fields of
// its own; channels 2 to 5 are the entries of `channels`, whose `enabled`
// flags belong to the device reader and writer and are never touched here.
class CMultiCenterDlg : public CAtDlg {
public:
    CMultiCenterDlg(Controls& controls, DtuParams& params);
};
