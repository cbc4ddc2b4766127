#pragma once

#include "app/PageWindow.h"

class CDTUCollData;
class QTableWidget;
class Toolkit;

// The data collection page's child window: its list drawn as a compact
// report list, the focus following the selection to its last row, and keys
// that never dismiss the page (Escape does nothing; Enter on one of the four
// command buttons runs it like a click, elsewhere nothing). "检测指令" opens
// the meter check over this window. UI thread only.
class CollectPageWindow : public PageWindow {
    Q_OBJECT
public:
    // `toolkit` must outlive the window.
    CollectPageWindow(QWidget* parent, Toolkit& toolkit);

    CDTUCollData& Logic() const { return *logic; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StyleList();
    void FocusLastSelectedRow();
    bool FilterKey(int key, QObject* focus);

    QTableWidget* list = nullptr;
    CDTUCollData* logic = nullptr;  // owned by PageWindow
};
