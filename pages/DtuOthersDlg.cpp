/*
 * Builds the run parameters page: nine controls bound to the block, two of them check boxes, and a
 * phone number row whose visibility follows the protocol. The row is updated when the protocol
 * control changes and again after every load, so it matches whichever protocol value is on screen.
 */
#include "pages/DtuOthersDlg.h"

#include "params/DtuParams.h"
#include "params/ParamCodes.h"
#include "res/RunParamsPageIds.h"
#include "ui/Controls.h"

namespace ids = run_params_page;

namespace {

constexpr FieldBinding kBindings[] = {
    {ids::kDebug, "debugMode", Bind::Choice},
    {ids::kProtocol, "workMode", Bind::Choice},
    {ids::kDtuId, "dtuId", Bind::Text},
    {ids::kHeartbeatInterval, "heartbeatInterval", Bind::Text},
    {ids::kHeartbeatContent, "heartbeatContent", Bind::Text},
    {ids::kPhone, "dtuPhone", Bind::Text},
    {ids::kReconnectInterval, "reconnectInterval", Bind::Text},
    {ids::kDtuIdHex, "dtuIdHex", Bind::Flag},
    {ids::kHeartbeatHex, "heartbeatHex", Bind::Flag},
};

}  // namespace

CDtuOthersDlg::CDtuOthersDlg(Controls& controls, DtuParams& params) : CAtDlg(controls, params, kBindings) {
    // Two "HEX" boxes: tell them apart by their rows.
    controls.SetAccessibleDescription(ids::kDtuIdHex, controls.AccessibleName(ids::kDtuId));
    controls.SetAccessibleDescription(ids::kHeartbeatHex, controls.AccessibleName(ids::kHeartbeatContent));
    // The row follows the control's text on each change, before anything is stored.
    controls.OnChange(ids::kProtocol, [this] { ShowPhoneRowFor(this->controls.Text(ids::kProtocol)); });
}

void CDtuOthersDlg::LoadParams() {
    CAtDlg::LoadParams();
    // The block's value decides, not the list: a value that is no item hides the row.
    ShowPhoneRowFor(ShownText(params.workMode));
}

void CDtuOthersDlg::ShowPhoneRowFor(std::string_view protocol) {
    const bool shown = protocol == kPhoneWorkMode;
    // The label, edit and hint are shown or hidden together; any protocol other than
    // kPhoneWorkMode hides all three.
    for (int id : {ids::kPhoneLabel, ids::kPhone, ids::kPhoneHint}) controls.Show(id, shown);
}
