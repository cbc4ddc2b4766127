/*
 * Builds the SMS authorisation page from five number fields and a password, all bound as text.
 * Each store derives the enable flag from the password just written.
 */
#include "pages/DtuNrDlg.h"

#include <cstring>

#include "params/DtuParams.h"
#include "res/SmsAuthPageIds.h"

namespace ids = sms_auth_page;

namespace {

constexpr FieldBinding kBindings[] = {
    {ids::kNumber1, "smsAuthNumbers[0]", Bind::Text}, {ids::kNumber2, "smsAuthNumbers[1]", Bind::Text},
    {ids::kNumber3, "smsAuthNumbers[2]", Bind::Text}, {ids::kNumber4, "smsAuthNumbers[3]", Bind::Text},
    {ids::kNumber5, "smsAuthNumbers[4]", Bind::Text}, {ids::kPassword, "smsPassword", Bind::Text},
};

}  // namespace

CDtuNrDlg::CDtuNrDlg(Controls& controls, DtuParams& params) : CAtDlg(controls, params, kBindings) {}

void CDtuNrDlg::StoreParams() {
    std::memset(params.smsPassword, 0, sizeof params.smsPassword);
    CAtDlg::StoreParams();
    // This runs after the base store, so the flag follows the stored password: a first byte of
    // '\0' gives '0', anything else gives '1'.
    params.smsAuthEnabled = params.smsPassword[0] != '\0' ? '1' : '0';
}
