#include "pages/DtuNetDlg.h"

#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/MobileServicePageIds.h"
#include "res/Templates.h"

namespace ids = mobile_service_page;

namespace {}  // namespace

CDtuNetDlg::CDtuNetDlg(QWidget* parent) : CAtDlg(kMobileServicePage, parent) {
    auto* apn = Get<QComboBox>(ids::kApn);
    SetComboItems(apn, {"cmnet", "uninet"}, true);
    apn->setCurrentIndex(0);
    const DtuParams& p = ProgramDevice()->Params();
    LimitEdit(ids::kApn, p.apn);
    LimitEdit(ids::kUser, p.apnUser);
    LimitEdit(ids::kPassword, p.apnPassword);
}

// The access point is whatever its edit part holds: a value in any letter
// case is shown as stored, not matched against the list.
void CDtuNetDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    LoadEdit(ids::kApn, p.apn);
    LoadEdit(ids::kUser, p.apnUser);
    LoadEdit(ids::kPassword, p.apnPassword);
}

void CDtuNetDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    StoreEdit(ids::kApn, p.apn);
    StoreEdit(ids::kUser, p.apnUser);
    StoreEdit(ids::kPassword, p.apnPassword);
}
