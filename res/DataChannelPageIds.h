#pragma once

// The controls of the data channel page's template (dialog 132).
namespace data_channel_page {
constexpr int kProtocol = 1072;
constexpr int kChannel1Address = 1057;
constexpr int kChannel1Port = 1017;
constexpr int kChannel2Address = 1051;
constexpr int kChannel2Port = 1016;
constexpr int kChannel3Address = 1052;
constexpr int kChannel3Port = 1055;
constexpr int kChannel4Address = 1053;
constexpr int kChannel4Port = 1023;
constexpr int kChannel5Address = 1054;
constexpr int kChannel5Port = 1056;
// Never shown and bound to nothing.
constexpr int kServerMode = 1046;
constexpr int kCentreHeading = 1064;
constexpr int kCentre1 = 1047;
constexpr int kCentre2 = 1048;
constexpr int kCentre3 = 1049;
constexpr int kCentre4 = 1050;
}  // namespace data_channel_page
