#include "pages/DtuNrDlg.h"

#include <cstring>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/Templates.h"

namespace {
constexpr int kNumberEdits[kSmsAuthNumbers] = {1038, 1039, 1040, 1041, 1042};
constexpr int kPasswordEdit = 1043;
}  // namespace

CDtuNrDlg::CDtuNrDlg(QWidget* parent) : CAtDlg(kSmsAuthPage, parent) {
    const DtuParams& p = ProgramDevice()->Params();
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) LimitEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    LimitEdit(kPasswordEdit, p.smsPassword);
}

void CDtuNrDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) LoadEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    LoadEdit(kPasswordEdit, p.smsPassword);
}

void CDtuNrDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    std::memset(p.smsPassword, 0, sizeof p.smsPassword);
    p.smsAuthEnabled = '0';
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) StoreEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    StoreEdit(kPasswordEdit, p.smsPassword);
    if (p.smsPassword[0] != '\0') p.smsAuthEnabled = '1';
}
