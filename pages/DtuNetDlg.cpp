#include "pages/DtuNetDlg.h"

#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/Templates.h"

namespace {
constexpr int kApnBox = 1034;
constexpr int kUserEdit = 1035;
constexpr int kPasswordEdit = 1036;
}  // namespace

CDtuNetDlg::CDtuNetDlg(QWidget* parent) : CAtDlg(kMobileServicePage, parent) {
    auto* apn = Get<QComboBox>(kApnBox);
    SetComboItems(apn, {"cmnet", "uninet"}, true);
    apn->setCurrentIndex(0);
    const DtuParams& p = ProgramDevice()->Params();
    LimitEdit(kApnBox, p.apn);
    LimitEdit(kUserEdit, p.apnUser);
    LimitEdit(kPasswordEdit, p.apnPassword);
}

// The access point is whatever its edit part holds: a value in any letter
// case is shown as stored, not matched against the list.
void CDtuNetDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    LoadEdit(kApnBox, p.apn);
    LoadEdit(kUserEdit, p.apnUser);
    LoadEdit(kPasswordEdit, p.apnPassword);
}

void CDtuNetDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    StoreEdit(kApnBox, p.apn);
    StoreEdit(kUserEdit, p.apnUser);
    StoreEdit(kPasswordEdit, p.apnPassword);
}
