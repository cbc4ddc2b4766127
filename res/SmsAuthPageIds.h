#pragma once

// The controls of the SMS authorisation page's template (dialog 137).
namespace sms_auth_page {
constexpr int kNumber1 = 1038;
constexpr int kNumber2 = 1039;
constexpr int kNumber3 = 1040;
constexpr int kNumber4 = 1041;
constexpr int kNumber5 = 1042;
constexpr int kPassword = 1043;
}  // namespace sms_auth_page
