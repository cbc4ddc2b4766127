#include "app/CollectPageWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include "app/MeterCheckDlg.h"
#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "res/CollectPageIds.h"
#include "res/Templates.h"

namespace ids = collect_page;

namespace {
// Rows as compact as a report list's: the text and a little room, so that
// sixteen commands need little scrolling.
constexpr int kRowPaddingPx = 6;
}  // namespace

CollectPageWindow::CollectPageWindow(QWidget* parent, Toolkit& toolkit) : PageWindow(kCollectPage, parent) {
    list = Get<QTableWidget>(ids::kList);
    // A larger page gives the list the room; the command buttons stay at its right edge.
    stretch->Add(list, {0, 0, 1, 1});
    for (int id : {ids::kAdd, ids::kDelete, ids::kModify}) stretch->Add(Control(id), {1, 0, 1, 0});
    stretch->Add(Control(ids::kCheck), {1, 1, 1, 1});

    auto page =
        std::make_unique<CDTUCollData>(Form(), ProgramDevice()->Params(), toolkit,
                                       [this](const std::vector<int>& rows) { OpenMeterCheck(this, rows); });
    logic = page.get();
    SetPage(std::move(page));
    StyleList();

    // Every key the page or one of its controls receives passes the filter first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void CollectPageWindow::CheckCommands(QWidget* owner) {
    OpenMeterCheck(owner, Form().SelectedRows(ids::kList));
}

void CollectPageWindow::OpenMeterCheck(QWidget* owner, const std::vector<int>& rows) {
    CMeterCheckDlg dialog(owner, ProgramDevice()->Params(), rows);
    dialog.exec();
}

void CollectPageWindow::StyleList() {
    list->horizontalHeader()->setHighlightSections(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + kRowPaddingPx);
    list->setFrameShadow(QFrame::Sunken);
    // Tab leaves the list, as it leaves every other control.
    list->setTabKeyNavigation(false);
    // The selection stays as visible when the focus is elsewhere (on a button).
    QPalette palette = list->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CollectPageWindow::FocusLastSelectedRow);
}

// The focus mark follows the selection to its last row, and the list takes the focus.
void CollectPageWindow::FocusLastSelectedRow() {
    const std::vector<int> rows = Form().SelectedRows(ids::kList);
    if (rows.empty()) return;
    list->setFocus();
    list->selectionModel()->setCurrentIndex(list->model()->index(rows.back(), 0),
                                            QItemSelectionModel::NoUpdate);
}

// A key goes first to the control with the focus, so `watched` is that control
// when the filter first sees the key (and the page is consumed there).
bool CollectPageWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FilterKey(static_cast<QKeyEvent*>(event)->key(), watched))
        return true;
    return PageWindow::eventFilter(watched, event);
}

bool CollectPageWindow::FilterKey(int key, QObject* focus) {
    if (key == Qt::Key_Escape) return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    for (int id : {ids::kAdd, ids::kDelete, ids::kModify, ids::kCheck}) {
        auto* button = Get<QPushButton>(id);
        if (button == focus) {
            button->click();
            break;
        }
    }
    return true;
}
