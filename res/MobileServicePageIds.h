#pragma once

// The controls of the mobile service page's template (dialog 135).
namespace mobile_service_page {
constexpr int kApn = 1034;
constexpr int kUser = 1035;
constexpr int kPassword = 1036;
// Never shown and bound to nothing.
constexpr int kServiceCode = 1038;
constexpr int kReconnectInterval = 1018;
constexpr int kIdleRestartInterval = 1019;
constexpr int kServer = 1037;
constexpr int kLocalPort = 1017;
constexpr int kConnectionMode = 1033;
}  // namespace mobile_service_page
