#pragma once

// The controls of the data collection page's template (dialog 154).
namespace collect_page {
constexpr int kFrame = 1063;
constexpr int kList = 1081;
constexpr int kAdd = 1082;
constexpr int kCollectInterval = 1083;
constexpr int kReportInterval = 1084;
constexpr int kDelete = 1085;
constexpr int kModify = 1086;
constexpr int kCheck = 1087;  // "检测指令": the meter check
}  // namespace collect_page
