#include "app/DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>

DialogUnits DialogUnitsFor(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    units.baseX = (letters / 26 + 1) / 2;
    // The texts are Chinese: where the font has no Chinese letters, those of the
    // font standing in for it may need taller lines.
    units.baseY = std::max(metrics.height(), metrics.size(0, QStringLiteral("中文")).height());
    return units;
}

QFont DialogFont() {
    return QGuiApplication::font();
}
