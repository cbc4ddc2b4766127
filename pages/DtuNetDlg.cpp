/*
 * Builds the mobile service page. The access point, user and password are bound as text, and the
 * access point's list offers two entries, the first selected.
 */
#include "pages/DtuNetDlg.h"

#include "res/MobileServicePageIds.h"
#include "ui/Controls.h"

namespace ids = mobile_service_page;

namespace {

constexpr FieldBinding kBindings[] = {
    {ids::kApn, "apn", Bind::Text},
    {ids::kUser, "apnUser", Bind::Text},
    {ids::kPassword, "apnPassword", Bind::Text},
};

}  // namespace

CDtuNetDlg::CDtuNetDlg(Controls& controls, DtuParams& params) : CAtDlg(controls, params, kBindings) {
    controls.SetItems(ids::kApn, {"cmnet", "uninet"});
    controls.Select(ids::kApn, 0);
}
