#include "pages/DtuOthersDlg.h"

#include <QCheckBox>
#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/Templates.h"

namespace {

constexpr int kDtuIdEdit = 1044;
constexpr int kDtuIdHexBox = 1066;
constexpr int kDebugList = 1013;
constexpr int kHeartbeatIntervalEdit = 1020;
constexpr int kHeartbeatContentEdit = 1021;
constexpr int kHeartbeatHexBox = 1067;
constexpr int kReconnectEdit = 1022;
constexpr int kProtocolList = 1014;
constexpr int kPhoneLabel = 1073;
constexpr int kPhoneEdit = 1045;
constexpr int kPhoneHint = 1074;

// The one protocol that carries the DTU's phone number.
const QString kPhoneProtocol = QStringLiteral("SR");

char Flag(bool on) {
    return on ? '1' : '0';
}

}  // namespace

CDtuOthersDlg::CDtuOthersDlg(QWidget* parent) : CAtDlg(kRunParamsPage, parent) {
    // Two "HEX" boxes: tell them apart by their rows.
    Get<QCheckBox>(kDtuIdHexBox)->setAccessibleDescription(Get<QWidget>(kDtuIdEdit)->accessibleName());
    Get<QCheckBox>(kHeartbeatHexBox)
        ->setAccessibleDescription(Get<QWidget>(kHeartbeatContentEdit)->accessibleName());
    connect(Get<QComboBox>(kProtocolList), &QComboBox::textActivated, this, &CDtuOthersDlg::ShowPhoneRowFor);
    const DtuParams& p = ProgramDevice()->Params();
    LimitEdit(kDtuIdEdit, p.dtuId);
    LimitEdit(kHeartbeatIntervalEdit, p.heartbeatInterval);
    LimitEdit(kHeartbeatContentEdit, p.heartbeatContent);
    LimitEdit(kPhoneEdit, p.dtuPhone);
    LimitEdit(kReconnectEdit, p.reconnectInterval);
}

void CDtuOthersDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    SelectComboByText(kDebugList, FieldText(p.debugMode));
    SelectComboByText(kProtocolList, FieldText(p.workMode));
    LoadEdit(kDtuIdEdit, p.dtuId);
    LoadEdit(kHeartbeatIntervalEdit, p.heartbeatInterval);
    LoadEdit(kHeartbeatContentEdit, p.heartbeatContent);
    LoadEdit(kPhoneEdit, p.dtuPhone);
    LoadEdit(kReconnectEdit, p.reconnectInterval);
    Get<QCheckBox>(kDtuIdHexBox)->setChecked(p.dtuIdHex == '1');
    Get<QCheckBox>(kHeartbeatHexBox)->setChecked(p.heartbeatHex == '1');
    // The block's value decides, not the list: a value that is no item hides the row.
    ShowPhoneRowFor(FieldText(p.workMode));
}

void CDtuOthersDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    GetComboText(kDebugList, p.debugMode);
    GetComboText(kProtocolList, p.workMode);
    StoreEdit(kDtuIdEdit, p.dtuId);
    StoreEdit(kHeartbeatIntervalEdit, p.heartbeatInterval);
    StoreEdit(kHeartbeatContentEdit, p.heartbeatContent);
    StoreEdit(kPhoneEdit, p.dtuPhone);
    StoreEdit(kReconnectEdit, p.reconnectInterval);
    p.dtuIdHex = Flag(Get<QCheckBox>(kDtuIdHexBox)->isChecked());
    p.heartbeatHex = Flag(Get<QCheckBox>(kHeartbeatHexBox)->isChecked());
}

void CDtuOthersDlg::ShowPhoneRowFor(const QString& protocol) {
    const bool shown = protocol == kPhoneProtocol;
    for (int id : {kPhoneLabel, kPhoneEdit, kPhoneHint}) Control(id)->setVisible(shown);
}
