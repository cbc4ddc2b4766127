#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

// A window's size between runs: keys "WIDTH" and "HEIGHT" of section "UI" of
// the settings file, in pixels, written only after the user changed it.
// UI thread only.
class WindowSize {
public:
    // `window` (and `scroller`, a scroll area of the window that holds its
    // controls, if given) must outlive this object.
    explicit WindowSize(QWidget& window, QScrollArea* scroller = nullptr)
        : window(window), scroller(scroller) {}

    // Gives the window its stored size, never below its smallest size hint and
    // never beyond the free area of its screen. On a screen too small for that
    // hint the scroller gives up the difference: the window fits, and its
    // controls keep their size and scroll.
    void Restore();
    // Writes the window's (normal) size when it differs from the restored one.
    void Remember();

private:
    void FitSmallestSize(const QSize& room);

    QWidget& window;
    QScrollArea* scroller;
    QSize startSize;  // as restored; a different size at the end is the user's
};
