#pragma once

// The controls of the main window's template (dialog 102) that code addresses.
namespace main_dialog {
constexpr int kLogPane = 1001;
constexpr int kLogBox = 1002;
constexpr int kPageFrame = 1003;
constexpr int kTree = 1007;
constexpr int kOptionsBox = 1008;
constexpr int kClearLog = 1009;
constexpr int kReadParams = 1015;
constexpr int kWriteParams = 1016;
constexpr int kRestart = 1019;
constexpr int kQueryVersion = 1020;
constexpr int kConnect = 1021;
constexpr int kOpenPort = 1058;
constexpr int kClosePort = 1059;
constexpr int kSerialSettings = 1060;
constexpr int kBanner = 1075;
constexpr int kMonitor = 1076;
}  // namespace main_dialog
