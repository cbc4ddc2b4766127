#pragma once

// The command ids of the main window's menu (menu 140).
namespace main_menu {
constexpr int kLoadFile = 32778;
constexpr int kSaveFile = 32780;
constexpr int kOpenPort = 32781;
constexpr int kClosePort = 32782;
constexpr int kSerialSettings = 32783;
constexpr int kWriteParams = 32784;
constexpr int kReadParams = 32785;
constexpr int kCompare = 32790;
constexpr int kOpenParamSet = 32791;
constexpr int kSaveParamSetAs = 32792;
constexpr int kMeterCheck = 32793;
}  // namespace main_menu
