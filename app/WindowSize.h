#pragma once

#include <QSize>

class QWidget;

// A window's size between runs: keys "WIDTH" and "HEIGHT" of section "UI" of
// the settings file, in pixels, written only after the user changed it.
// UI thread only.
class WindowSize {
public:
    // `window` must outlive this object.
    explicit WindowSize(QWidget& window) : window(window) {}

    // Gives the window its stored size, never below its smallest size hint and
    // never beyond the free area of its screen.
    void Restore();
    // Writes the window's (normal) size when it differs from the restored one.
    void Remember();

private:
    QWidget& window;
    QSize startSize;  // as restored; a different size at the end is the user's
};
