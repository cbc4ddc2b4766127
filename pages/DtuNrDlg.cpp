#include "pages/DtuNrDlg.h"

#include <cstring>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/SmsAuthPageIds.h"
#include "res/Templates.h"

namespace ids = sms_auth_page;

namespace {
constexpr int kNumberEdits[kSmsAuthNumbers] = {ids::kNumber1, ids::kNumber2, ids::kNumber3, ids::kNumber4,
                                               ids::kNumber5};
}  // namespace

CDtuNrDlg::CDtuNrDlg(QWidget* parent) : CAtDlg(kSmsAuthPage, parent) {
    const DtuParams& p = ProgramDevice()->Params();
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) LimitEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    LimitEdit(ids::kPassword, p.smsPassword);
}

void CDtuNrDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) LoadEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    LoadEdit(ids::kPassword, p.smsPassword);
}

void CDtuNrDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    std::memset(p.smsPassword, 0, sizeof p.smsPassword);
    p.smsAuthEnabled = '0';
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) StoreEdit(kNumberEdits[i], p.smsAuthNumbers[i]);
    StoreEdit(ids::kPassword, p.smsPassword);
    if (p.smsPassword[0] != '\0') p.smsAuthEnabled = '1';
}
