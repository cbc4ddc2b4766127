#pragma once

// The controls of the serial settings dialog's template (dialog 130).
namespace serial_settings_dialog {
constexpr int kPortBox = 1025;
constexpr int kRestartBox = 1026;
constexpr int kSpeedBox = 1027;
constexpr int kConfirm = 1028;
constexpr int kCancel = 1029;
constexpr int kDevicePortBox = 1067;
constexpr int kReconnectBox = 1068;
constexpr int kMonitorBox = 1069;
}  // namespace serial_settings_dialog
