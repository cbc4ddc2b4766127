#pragma once

// The grid the parameter pages share, in dialog units. A page lies right of
// the tree's "选项" box inside the "参数组列表" frame of the main window, which
// leaves about 430 x 156 units; each page fills that area with one group box
// and lays its rows out top to bottom: label, control, hint label.
namespace page_layout {

constexpr int kPageWidth = 428;
constexpr int kPageHeight = 156;

constexpr int kMarginX = 10;    // from the group box's left edge to the labels
constexpr int kFirstRowY = 16;  // below the group box's title
constexpr int kRowPitch = 19;
constexpr int kControlHeight = 14;
constexpr int kLabelHeight = 10;
constexpr int kLabelOffsetY = 3;  // centres a label's text on its row's control
constexpr int kGap = 6;           // between a control and the next column

constexpr int RowY(int row) {
    return kFirstRowY + row * kRowPitch;
}
constexpr int LabelY(int row) {
    return RowY(row) + kLabelOffsetY;
}
// The width left for a hint label that starts at `x`.
constexpr int HintWidth(int x) {
    return kPageWidth - kMarginX - x;
}

}  // namespace page_layout
