#pragma once

// The controls of the custom command page's template (dialog 138): per row a
// tick that sends it and the command line; below them the button and the
// hint that ticked lines also go after every read and write.
namespace custom_command_page {
constexpr int kTick1 = 1060;
constexpr int kLine1 = 1061;
constexpr int kTick2 = 1011;
constexpr int kLine2 = 1062;
constexpr int kTick3 = 1012;
constexpr int kLine3 = 1020;
constexpr int kTick4 = 1013;
constexpr int kLine4 = 1021;
constexpr int kTick5 = 5;
constexpr int kLine5 = 1022;
constexpr int kSend = 1063;
constexpr int kTickedHint = 1064;
}  // namespace custom_command_page
