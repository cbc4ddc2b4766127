#pragma once

// The controls of the serial page's template (dialog 134).
namespace serial_page {
constexpr int kParity = 1014;
constexpr int kStopBits = 1015;
constexpr int kBaud = 1029;
constexpr int kFlowControl = 1030;
constexpr int kDataBits = 1031;
constexpr int kPacketInterval = 1032;
constexpr int kMaxPacket = 1033;  // never shown
}  // namespace serial_page
