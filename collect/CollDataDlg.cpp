#include "collect/CollDataDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "app/UiThread.h"
#include "collect/EditCmdDlg.h"
#include "collect/MeterCheckDlg.h"
#include "collect/OkMessage.h"
#include "device/DtuDevice.h"
#include "pages/FieldBinding.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/CollectPageIds.h"
#include "res/Templates.h"

CDTUCollData* g_collData = nullptr;

namespace ids = collect_page;

namespace {

const char* const kTooManyCommands = "最大支持16条指令";
const char* const kNoCommandSelected = "命令编号未选中";
const char* const kStringType = "字符串";
const char* const kHexType = "十六进制";

struct Column {
    const char* heading;
    int widthPx;
};
constexpr Column kColumns[] = {
    {"编号", 40},        {"设备地址", 70}, {"功能码", 80},      {"起始地址", 100},
    {"寄存器数量", 100}, {"前导码", 90},   {"前导码类型", 100},
};
constexpr int kTypeColumn = 6;

constexpr FieldBinding kIntervals[] = {
    {ids::kCollectInterval, "collectInterval", Bind::Text},
    {ids::kReportInterval, "reportInterval", Bind::Text},
};
// Rows as compact as a report list's: the text and a little room, so that
// sixteen commands need little scrolling.
constexpr int kRowPaddingPx = 6;

}  // namespace

CDTUCollData::CDTUCollData(QWidget* parent)
    : PageWindow(kCollectPage, parent), params(ProgramDevice()->Params()) {
    g_collData = this;
    list = Get<QTableWidget>(ids::kList);
    // A larger page gives the list the room; the command buttons stay at its right edge.
    stretch->Add(list, {0, 0, 1, 1});
    for (int id : {ids::kAdd, ids::kDelete, ids::kModify}) stretch->Add(Control(id), {1, 0, 1, 0});
    stretch->Add(Control(ids::kCheck), {1, 1, 1, 1});

    // The list is empty now: so is the table the page shows.
    params.collectCount = static_cast<int8_t>(RowCount());
    SetUpList();

    LimitBindings(kIntervals, form, params);
    for (const FieldBinding& interval : kIntervals)
        form.OnChange(interval.id, [this, interval] { StoreBindings({&interval, 1}, form, params); });
    connect(Get<QPushButton>(ids::kAdd), &QPushButton::clicked, this, &CDTUCollData::AddCommand);
    connect(Get<QPushButton>(ids::kDelete), &QPushButton::clicked, this, &CDTUCollData::DeleteCommand);
    connect(Get<QPushButton>(ids::kModify), &QPushButton::clicked, this, &CDTUCollData::ModifyCommand);
    connect(Get<QPushButton>(ids::kCheck), &QPushButton::clicked, this, &CDTUCollData::CheckCommands);

    // Every key the page or one of its controls receives passes the filter first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void CDTUCollData::SetUpList() {
    list->setColumnCount(static_cast<int>(std::size(kColumns)));
    for (int c = 0; c < list->columnCount(); ++c) {
        auto* heading = new QTableWidgetItem(QString::fromUtf8(kColumns[c].heading));
        heading->setTextAlignment(Qt::AlignCenter);
        list->setHorizontalHeaderItem(c, heading);
        list->setColumnWidth(c, kColumns[c].widthPx);
    }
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
            &CDTUCollData::FocusLastSelectedRow);
}

void CDTUCollData::LoadCollectPage() {
    RunOnUiThread([this] {
        LoadIntervals();
        RebuildRows(static_cast<int>(ValidCollectCount(params)), TypeCell::AfterLoad);
    });
}

void CDTUCollData::LoadIntervals() {
    // Each text set is a change, which writes it back into its field.
    RunOnUiThread([this] { LoadBindings(kIntervals, form, params); });
}

void CDTUCollData::StoreIntervals() {
    RunOnUiThread([this] {
        for (const FieldBinding& interval : kIntervals) {
            if (!form.Text(interval.id).empty()) StoreBindings({&interval, 1}, form, params);
        }
    });
}

int CDTUCollData::RowCount() const {
    return list->rowCount();
}

int CDTUCollData::FirstSelectedRow() const {
    for (int row = 0; row < RowCount(); ++row) {
        if (list->selectionModel()->isRowSelected(row, QModelIndex())) return row;
    }
    return -1;
}

QString CDTUCollData::RowDeviceAddress(int row) const {
    const QTableWidgetItem* cell = list->item(row, 1);
    return cell ? cell->text() : QString();
}

void CDTUCollData::AddRowToSelection(int row) {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Inserts row `row` showing entry `row` of collectCmds. After an edit any type
// other than '0' reads as hexadecimal (the editor writes only '0' or '1'); after
// a load from the block a type that is neither leaves its cell empty.
void CDTUCollData::FillRow(int row, TypeCell rule) {
    const CollectCmd& cmd = params.collectCmds[row];
    const auto text = [](const auto& field) { return FieldText(field, sizeof field); };
    QString type;
    if (cmd.preambleType[0] == '0') {
        type = QString::fromUtf8(kStringType);
    } else if (cmd.preambleType[0] == '1' || rule == TypeCell::AfterEdit) {
        type = QString::fromUtf8(kHexType);
    }
    const QString cells[] = {
        QStringLiteral(" %1").arg(row + 1),
        text(cmd.deviceAddress),
        text(cmd.functionCode),
        text(cmd.registerAddress),
        text(cmd.registerCount),
        text(cmd.preamble),
        type,
    };
    list->insertRow(row);
    for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
        auto* cell = new QTableWidgetItem(cells[c]);
        cell->setTextAlignment(Qt::AlignCenter);
        list->setItem(row, c, cell);
    }
    static_assert(std::size(cells) == std::size(kColumns) && kTypeColumn == std::size(cells) - 1);
}

void CDTUCollData::RebuildRows(int count, TypeCell rule) {
    list->setRowCount(0);
    for (int row = 0; row < count; ++row) FillRow(row, rule);
}

void CDTUCollData::AddCommand() {
    editMode = kEditAdd;
    const int rows = RowCount();
    if (rows >= static_cast<int>(kCollectCmdSlots)) {
        ShowOkMessage(this, QString::fromUtf8(kTooManyCommands));
        return;
    }
    editIndex = static_cast<int8_t>(rows);
    CEditCmdDlg editor;
    editor.exec();
    if (!editor.accepted) return;
    FillRow(rows, TypeCell::AfterEdit);
    params.collectCount = static_cast<int8_t>(rows + 1);
}

// Deletes the first selected command only, however many rows are selected.
void CDTUCollData::DeleteCommand() {
    const int deleted = FirstSelectedRow();
    if (deleted < 0) {
        ShowOkMessage(this, QString::fromUtf8(kNoCommandSelected));
        return;
    }
    const int rows = RowCount();
    for (int i = deleted; i + 1 < rows; ++i) params.collectCmds[i] = params.collectCmds[i + 1];
    RebuildRows(rows - 1, TypeCell::AfterEdit);
    // The command that followed now stands in the deleted one's row.
    if (deleted < RowCount()) AddRowToSelection(deleted);
    params.collectCount = static_cast<int8_t>(rows - 1);
}

// Modifies the first selected command only. The row is rebuilt from the table
// whatever the editor did: a refused OK may already have stored some fields.
// The editor's OK selects the next row; the rebuilt row itself is unselected.
void CDTUCollData::ModifyCommand() {
    const int row = FirstSelectedRow();
    if (row < 0) {
        editMode = kEditNothing;
        ShowOkMessage(this, QString::fromUtf8(kNoCommandSelected));
        return;
    }
    editMode = kEditModify;
    editIndex = static_cast<int8_t>(row);
    {
        CEditCmdDlg editor;
        editor.exec();
    }
    list->removeRow(row);
    FillRow(row, TypeCell::AfterEdit);
}

// The focus mark follows the selection to its last row, and the list takes the focus.
void CDTUCollData::FocusLastSelectedRow() {
    int last = -1;
    for (int row = 0; row < RowCount(); ++row) {
        if (list->selectionModel()->isRowSelected(row, QModelIndex())) last = row;
    }
    if (last < 0) return;
    list->setFocus();
    list->selectionModel()->setCurrentIndex(list->model()->index(last, 0), QItemSelectionModel::NoUpdate);
}

// A key goes first to the control with the focus, so `watched` is that control
// when the filter first sees the key (and the page is consumed there).
bool CDTUCollData::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FilterKey(static_cast<QKeyEvent*>(event)->key(), watched))
        return true;
    return PageWindow::eventFilter(watched, event);
}

// The selected commands, or all, against a meter on a port of the PC.
void CDTUCollData::CheckCommands() {
    std::vector<int> rows;
    for (int row = 0; row < RowCount(); ++row) {
        if (list->selectionModel()->isRowSelected(row, QModelIndex())) rows.push_back(row);
    }
    CMeterCheckDlg dialog(this, params, rows);
    dialog.exec();
}

// Escape and Enter never reach the main window, so the page can never be
// dismissed; Enter on one of the four command buttons runs it like a click.
bool CDTUCollData::FilterKey(int key, QObject* focus) {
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
