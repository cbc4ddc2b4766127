#include "pages/DtuOthersDlg.h"

#include <QCheckBox>
#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/RunParamsPageIds.h"
#include "res/Templates.h"

namespace ids = run_params_page;

namespace {

// The one protocol that carries the DTU's phone number.
const QString kPhoneProtocol = QStringLiteral("SR");

char Flag(bool on) {
    return on ? '1' : '0';
}

}  // namespace

CDtuOthersDlg::CDtuOthersDlg(QWidget* parent) : CAtDlg(kRunParamsPage, parent) {
    // Two "HEX" boxes: tell them apart by their rows.
    Get<QCheckBox>(ids::kDtuIdHex)->setAccessibleDescription(Get<QWidget>(ids::kDtuId)->accessibleName());
    Get<QCheckBox>(ids::kHeartbeatHex)
        ->setAccessibleDescription(Get<QWidget>(ids::kHeartbeatContent)->accessibleName());
    connect(Get<QComboBox>(ids::kProtocol), &QComboBox::textActivated, this, &CDtuOthersDlg::ShowPhoneRowFor);
    const DtuParams& p = ProgramDevice()->Params();
    LimitEdit(ids::kDtuId, p.dtuId);
    LimitEdit(ids::kHeartbeatInterval, p.heartbeatInterval);
    LimitEdit(ids::kHeartbeatContent, p.heartbeatContent);
    LimitEdit(ids::kPhone, p.dtuPhone);
    LimitEdit(ids::kReconnectInterval, p.reconnectInterval);
}

void CDtuOthersDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    SelectComboByText(ids::kDebug, FieldText(p.debugMode));
    SelectComboByText(ids::kProtocol, FieldText(p.workMode));
    LoadEdit(ids::kDtuId, p.dtuId);
    LoadEdit(ids::kHeartbeatInterval, p.heartbeatInterval);
    LoadEdit(ids::kHeartbeatContent, p.heartbeatContent);
    LoadEdit(ids::kPhone, p.dtuPhone);
    LoadEdit(ids::kReconnectInterval, p.reconnectInterval);
    Get<QCheckBox>(ids::kDtuIdHex)->setChecked(p.dtuIdHex == '1');
    Get<QCheckBox>(ids::kHeartbeatHex)->setChecked(p.heartbeatHex == '1');
    // The block's value decides, not the list: a value that is no item hides the row.
    ShowPhoneRowFor(FieldText(p.workMode));
}

void CDtuOthersDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    GetComboText(ids::kDebug, p.debugMode);
    GetComboText(ids::kProtocol, p.workMode);
    StoreEdit(ids::kDtuId, p.dtuId);
    StoreEdit(ids::kHeartbeatInterval, p.heartbeatInterval);
    StoreEdit(ids::kHeartbeatContent, p.heartbeatContent);
    StoreEdit(ids::kPhone, p.dtuPhone);
    StoreEdit(ids::kReconnectInterval, p.reconnectInterval);
    p.dtuIdHex = Flag(Get<QCheckBox>(ids::kDtuIdHex)->isChecked());
    p.heartbeatHex = Flag(Get<QCheckBox>(ids::kHeartbeatHex)->isChecked());
}

void CDtuOthersDlg::ShowPhoneRowFor(const QString& protocol) {
    const bool shown = protocol == kPhoneProtocol;
    for (int id : {ids::kPhoneLabel, ids::kPhone, ids::kPhoneHint}) Control(id)->setVisible(shown);
}
