#pragma once

// The controls of the about box's template (dialog 100) that code addresses.
namespace about_dialog {
constexpr int kOk = 1;
constexpr int kIcon = 1100;
constexpr int kSecondLine = 1101;
}  // namespace about_dialog
