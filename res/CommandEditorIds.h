#pragma once

// The controls of the command editor's template (dialog 155).
namespace command_editor {
constexpr int kOk = 1;
constexpr int kFunctionCode = 1012;
constexpr int kRegisterAddress = 1020;
constexpr int kDeviceAddress = 1021;
constexpr int kRegisterCount = 1085;
constexpr int kPreamble = 1086;
constexpr int kFormat = 1087;
}  // namespace command_editor
