#pragma once

// The controls of the connect dialog's template (dialog 139).
namespace connect_dialog {
constexpr int kCancel = 2;
constexpr int kProgress = 1057;
}  // namespace connect_dialog
