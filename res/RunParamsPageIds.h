#pragma once

// The controls of the run parameters page's template (dialog 136).
namespace run_params_page {
constexpr int kDtuId = 1044;
constexpr int kDtuIdHex = 1066;
constexpr int kDebug = 1013;
constexpr int kHeartbeatInterval = 1020;
constexpr int kHeartbeatContent = 1021;
constexpr int kHeartbeatHex = 1067;
constexpr int kReconnectInterval = 1022;
constexpr int kProtocol = 1014;
// Shown only while the protocol type is "SR".
constexpr int kPhoneLabel = 1073;
constexpr int kPhone = 1045;
constexpr int kPhoneHint = 1074;
// Never shown and bound to nothing.
constexpr int kAutoDial = 1043;
constexpr int kNoProtocol = 1024;
constexpr int kOtherProtocol = 1026;
constexpr int kOtherProtocolList = 1012;
}  // namespace run_params_page
