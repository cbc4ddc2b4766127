/*
 * Moves controls as their holder grows past its template size. Add records the control's geometry
 * at that moment as its template rect, so a control must be placed before it is added. On each
 * resize of the holder, every edge moves by its own fraction of the growth.
 */
#include "app/StretchLayout.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

StretchLayout::StretchLayout(QWidget* holder)
    : QObject(holder), holder(holder), templateSize(holder->size()) {
    holder->setMinimumSize(templateSize);
    holder->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    holder->installEventFilter(this);
}

void StretchLayout::Add(QWidget* control, Stretch stretch) {
    entries.push_back({control, control->geometry(), stretch});
    Place(control, control->geometry(), stretch);
}

bool StretchLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == holder && event->type() == QEvent::Resize) {
        for (const Entry& entry : entries) {
            if (entry.control) Place(entry.control, entry.templateRect, entry.stretch);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StretchLayout::Place(QWidget* control, const QRect& templateRect, const Stretch& stretch) const {
    // Growth is clamped at zero. For a holder grown 100 px wide, left 0 and right 1 widen a
    // control by 100, and left 0.5 with right 0.5 moves it 50 px.
    const QSize growth = (holder->size() - templateSize).expandedTo(QSize(0, 0));
    const auto share = [](int pixels, double part) { return static_cast<int>(std::lround(pixels * part)); };
    const int left = templateRect.left() + share(growth.width(), stretch.left);
    const int top = templateRect.top() + share(growth.height(), stretch.top);
    const int right = templateRect.right() + share(growth.width(), stretch.right);
    const int bottom = templateRect.bottom() + share(growth.height(), stretch.bottom);
    control->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}
