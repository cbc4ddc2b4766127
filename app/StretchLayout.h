#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// How far each edge of a control moves when the widget that holds it grows
// beyond its template size: a share of the growth, from 0 (the edge stays) to
// 1 (the edge moves by the whole growth).
struct Stretch {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Lets a widget built from a template grow: its template size becomes its
// minimum size, and on every resize the controls added here are placed from
// their template geometry and the growth. Controls not added keep their place.
class StretchLayout : public QObject {
public:
    // Takes `holder`'s present size as its template size; owned by `holder`.
    explicit StretchLayout(QWidget* holder);

    // `control` (a child of the holder, placed as at the template size)
    // follows the growth by `stretch` from now on.
    void Add(QWidget* control, Stretch stretch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(QWidget* control, const QRect& templateRect, const Stretch& stretch) const;

    struct Entry {
        QPointer<QWidget> control;
        QRect templateRect;
        Stretch stretch;
    };

    QWidget* holder;
    QSize templateSize;
    std::vector<Entry> entries;
};
