#pragma once

#include <QFont>
#include <QRect>

// Dialog units to pixels, as Windows computes them from a dialog's font:
// horizontally units x baseX / 4, vertically units x baseY / 8, rounded to
// nearest. baseY is the font's character height (of Chinese text where that
// is taller), baseX the average width of "A".."Z" and "a".."z".
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;

    int X(int units) const { return (units * baseX * 2 + 4) / 8; }
    int Y(int units) const { return (units * baseY * 2 + 8) / 16; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }
};

DialogUnits DialogUnitsFor(const QFont& font);

// The dialogs' font: the desktop's UI font at the size the desktop uses, so a
// larger desktop font gives larger dialogs with the same proportions.
QFont DialogFont();
