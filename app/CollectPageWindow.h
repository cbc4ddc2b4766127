#pragma once

#include <vector>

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

    // "检测指令": the selected commands, or all, against a meter on a port of
    // the PC, in a dialog over `owner` (the page itself is off while the
    // window's port is closed; the window's menu offers the check then).
    void CheckCommands(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenMeterCheck(QWidget* owner, const std::vector<int>& rows);
    void StyleList();
    void FocusLastSelectedRow();
    bool FilterKey(int key, QObject* focus);

    QTableWidget* list = nullptr;
    CDTUCollData* logic = nullptr;  // owned by PageWindow
};
