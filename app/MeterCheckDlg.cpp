/*
 * Checks a parameter set's collect commands against a meter over a separate serial line. The
 * constructor builds the form and table, presets the line from the parameters and gives each valid
 * collect command a row, keeping its request in `requests`. Start opens the line and runs the
 * chosen rows on a worker thread through ModbusMaster. Each outcome and the end are queued back to
 * the UI thread as ShowResult and Finished; Finished joins the thread and drops the line.
 * stopRequested is shared with the master for an early end, and unsentRows tracks rows still
 * without a result.
 */
#include "app/MeterCheckDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/PortBox.h"
#include "app/TextLists.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DtuParams.h"
#include "params/MeterLineParams.h"
#include "params/ParamCodes.h"
#include "params/ParamTransfer.h"
#include "params/ProgramDevice.h"
#include "platform/Clock.h"
#include "platform/PortLine.h"

namespace {

// Column order matches kHeadings; ClearResults empties every column from kResultColumn on.
enum Column { kNumberColumn, kCommandColumn, kResultColumn, kRequestColumn, kAnswerColumn, kTimeColumn };
const char* const kHeadings[] = {"编号", "指令", "结果", "请求", "应答", "用时"};

// The speeds of the page "DTU连接设置参数".
const QStringList kSpeeds = TextList(kDtuSpeeds);
const QStringList kDataBits = {"8", "7", "6"};
const QStringList kParities = TextList(kParityNames);
const QStringList kStopBits = {"1", "2"};

// Bounds of the answer-timeout spin box, in milliseconds.
constexpr int kMinTimeoutMs = 50;
constexpr int kMaxTimeoutMs = 60'000;

const char* const kPortHeldByDtu = "该串口已由DTU连接打开: 请先在主窗口关闭串口, 或选择连接电表的串口";
const char* const kNotSent = "未发送";

// The result, request and answer columns keep at least this many characters
// when the dialog is narrow (the table scrolls instead); a frame column takes
// at most the other number. A longer text is cut in its middle, whole in its tooltip.
constexpr int kTextColumnMinChars = 24;
constexpr int kFrameColumnMaxChars = 60;

// Why a command could not be checked, in the technician's words.
QString FailureText(const Result& checked) {
    // Statuses with a fixed wording get it; any other failure shows its own message.
    switch (checked.status()) {
        case Status::kDeviceGone:
            return QString::fromUtf8("电表串口已断开");
        case Status::kStopped:
            return QString::fromUtf8("已停止");
        case Status::kFailed:
            return QString::fromUtf8("请求未能发出");
        default:
            return QString::fromStdString(checked.message());
    }
}

// A register as unsigned, signed and hexadecimal; a bit as 0 or 1.
QString ValuesText(const ModbusRequest& request, const std::vector<uint16_t>& values) {
    QStringList parts;
    for (uint16_t value : values) {
        // Bit reads show each value bare, joined by spaces; register reads join their entries with
        // "; ".
        if (ReadsBits(request.function)) {
            parts << QString::number(value);
        } else {
            // Upper-casing makes the hex digits capital but also turns the prefix into "0X", which
            // the replace turns back: 65535 shows as "65535 (-1, 0xFFFF)".
            parts << QStringLiteral("%1 (%2, 0x%3)")
                         .arg(value)
                         .arg(static_cast<int16_t>(value))
                         .arg(value, 4, 16, QLatin1Char('0'))
                         .toUpper()
                         .replace(QLatin1String("0X"), QLatin1String("0x"));
        }
    }
    return parts.join(ReadsBits(request.function) ? QStringLiteral(" ") : QStringLiteral("; "));
}

// A label that names `control` for the keyboard (its mnemonic) and for screen readers.
QLabel* Buddy(const char* text, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setBuddy(control);
    // The name without its mnemonic "(&P)" and colon.
    control->setAccessibleName(label->text().remove(QRegularExpression(QStringLiteral(R"(\(&.\)|:)"))));
    return label;
}

QComboBox* DropList(const QStringList& items) {
    auto* box = new QComboBox;
    box->addItems(items);
    return box;
}

}  // namespace

CMeterCheckDlg::CMeterCheckDlg(QWidget* parent, const DtuParams& params, const std::vector<int>& selected)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("检测指令"));
    BuildControls();
    LoadLine(params);
    FillRows(params);
    // Indices outside the table are skipped; the selection decides what Start checks.
    for (int row : selected) {
        if (row >= 0 && row < table->rowCount())
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

CMeterCheckDlg::~CMeterCheckDlg() {
    // The flag is handed to the worker's ModbusMaster, so it is set before the join that waits for
    // the worker.
    stopRequested = true;
    if (worker.joinable()) worker.join();
}

void CMeterCheckDlg::BuildControls() {
    portBox = new QComboBox;
    portBox->setEditable(true);  // a port the list lacks may be typed, as in the serial settings
    portBox->setCompleter(nullptr);
    // With one adapter it moves between the DTU and the meter: the DTU's port is
    // offered first while the window has it closed, and not at all while open.
    const QString dtuPort = QString::fromStdString(LoadPortSettings().port);
    const bool dtuPortOpen = ProgramDevice()->IsOpen();
    ports = new PortBox(portBox, dtuPortOpen ? QString() : dtuPort, dtuPortOpen ? dtuPort : QString());
    // With nothing preselected, the first listed port is chosen, so Start has a port whenever the
    // list is not empty.
    if (portBox->currentIndex() < 0 && portBox->count() > 0) portBox->setCurrentIndex(0);
    speedBox = DropList(kSpeeds);
    speedBox->setEditable(true);  // a speed the page lacks may be typed
    dataBitsBox = DropList(kDataBits);
    parityBox = DropList(kParities);
    stopBitsBox = DropList(kStopBits);
    timeoutBox = new QSpinBox;
    timeoutBox->setRange(kMinTimeoutMs, kMaxTimeoutMs);
    // The spin box starts at the master's default answer timeout.
    timeoutBox->setValue(static_cast<int>(ModbusMaster::kDefaultAnswerTimeoutMs));
    timeoutBox->setSuffix(QStringLiteral(" ms"));

    auto* form = new QFormLayout;
    form->addRow(Buddy("电表串口(&P):", portBox), portBox);
    auto* lineRow = new QHBoxLayout;
    // Each of the four line settings gets its buddy label and box in one row.
    for (const auto& [text, box] :
         {std::pair{"波特率(&B):", speedBox}, std::pair{"数据位(&D):", dataBitsBox},
          std::pair{"校验位(&Y):", parityBox}, std::pair{"停止位(&S):", stopBitsBox}}) {
        lineRow->addWidget(Buddy(text, box));
        lineRow->addWidget(box);
    }
    form->addRow(QString::fromUtf8("串口参数:"), lineRow);
    form->addRow(Buddy("应答超时(&T):", timeoutBox), timeoutBox);

    // The column count comes from kHeadings, so the headings and the Column enum must stay in
    // step.
    table = new QTableWidget(0, static_cast<int>(std::size(kHeadings)));
    for (int c = 0; c < table->columnCount(); ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeadings[c])));
    table->setAccessibleName(QString::fromUtf8("指令与结果"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab leaves the table, as it leaves every other control
    table->setWordWrap(false);          // a frame stays on its row; the tooltip shows a long one whole
    table->setTextElideMode(Qt::ElideMiddle);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();

    startButton = new QPushButton(QString::fromUtf8("开始(&G)"));
    startButton->setToolTip(QString::fromUtf8("检测选中的指令, 未选中时检测全部"));
    stopButton = new QPushButton(QString::fromUtf8("停止(&E)"));
    stopButton->setEnabled(false);
    auto* closeButton = new QPushButton(QString::fromUtf8("关闭"));
    startButton->setDefault(true);
    connect(startButton, &QPushButton::clicked, this, &CMeterCheckDlg::Start);
    connect(stopButton, &QPushButton::clicked, this, &CMeterCheckDlg::Stop);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    status = new QLabel;
    status->setWordWrap(true);
    status->setAccessibleName(QString::fromUtf8("状态"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(startButton);
    buttons->addWidget(stopButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    resize(900, 420);
}

void CMeterCheckDlg::LoadLine(const DtuParams& params) {
    MeterLine settings;
    // On failure the status says so, but the boxes are still set from `settings` as it stands.
    if (Result read = MeterLineFromParams(params, settings); !read)
        SetStatus(QString::fromUtf8("DTU串口参数不可用, 请选择: ") + QString::fromStdString(read.message()));
    speedBox->setCurrentText(QString::number(settings.baud));
    dataBitsBox->setCurrentText(QString::number(settings.frame.dataBits));
    // Parity is chosen by position; ChosenLine reads the letter back by the same index, so
    // kParityLetters and the parity names share one order.
    const char* letter =
        std::find(std::begin(kParityLetters), std::end(kParityLetters), settings.frame.parity);
    parityBox->setCurrentIndex(static_cast<int>(letter - std::begin(kParityLetters)));
    stopBitsBox->setCurrentText(QString::number(settings.frame.stopBits));
}

void CMeterCheckDlg::FillRows(const DtuParams& params) {
    // Only the first ValidCollectCount commands get rows; `requests` holds their requests in row
    // order, and both the worker and ShowResult index it by row.
    const int count = static_cast<int>(ValidCollectCount(params));
    table->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        requests.push_back(CollectCmdRequest(params.collectCmds[row]));
        const QString cells[] = {QString::number(row + 1),
                                 QString::fromStdString(ModbusCommandText(requests.back())),
                                 "",
                                 "",
                                 "",
                                 ""};
        for (int c = 0; c < table->columnCount(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    FitColumns();
}

// The columns as wide as their texts, the frames' within their bounds; the
// result column takes the room the others leave, but never less than its
// smallest width: beyond that the table scrolls.
void CMeterCheckDlg::FitColumns() {
    // With an average character width of 7 px, frame columns stay between 168 and 420 px.
    const int smallestPx = table->fontMetrics().averageCharWidth() * kTextColumnMinChars;
    const int largestFramePx = table->fontMetrics().averageCharWidth() * kFrameColumnMaxChars;
    int othersPx = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (column == kResultColumn) continue;
        table->resizeColumnToContents(column);
        if (column == kRequestColumn || column == kAnswerColumn)
            table->setColumnWidth(column, std::clamp(table->columnWidth(column), smallestPx, largestFramePx));
        othersPx += table->columnWidth(column);
    }
    // With an 800 px viewport and 700 px taken by the others, the result column gets 168 px rather
    // than 100, and the table scrolls.
    table->setColumnWidth(kResultColumn, std::max(smallestPx, table->viewport()->width() - othersPx));
}

void CMeterCheckDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Refitting on each resize lets the result column take the room gained or lost.
    FitColumns();
}

void CMeterCheckDlg::ClearResults() {
    for (int row = 0; row < table->rowCount(); ++row) {
        // The number and command columns keep their text; every column from the result on is
        // emptied.
        for (int c = kResultColumn; c < table->columnCount(); ++c) {
            table->item(row, c)->setText(QString());
            table->item(row, c)->setToolTip(QString());
        }
    }
}

MeterLine CMeterCheckDlg::ChosenLine() const {
    MeterLine chosen;
    chosen.baud = speedBox->currentText().toUInt();
    chosen.frame.dataBits = static_cast<uint8_t>(dataBitsBox->currentText().toUInt());
    // With no parity chosen (index -1), the first letter is used.
    chosen.frame.parity = kParityLetters[std::max(0, parityBox->currentIndex())];
    chosen.frame.stopBits = static_cast<uint8_t>(stopBitsBox->currentText().toUInt());
    return chosen;
}

void CMeterCheckDlg::Start() {
    if (Running()) return;
    std::vector<int> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Whole rows are tested, matching the table's row selection.
        if (table->selectionModel()->isRowSelected(row, QModelIndex())) rows.push_back(row);
    }
    if (rows.empty()) {
        // No selection means every row.
        for (int row = 0; row < table->rowCount(); ++row) rows.push_back(row);
    }
    if (rows.empty()) {
        SetStatus(QString::fromUtf8("没有采集指令"));
        return;
    }
    const MeterLine settings = ChosenLine();
    // A typed speed that is not a number converts to 0 and is refused here.
    if (settings.baud == 0) {
        SetStatus(QString::fromUtf8("波特率无效"));
        return;
    }
    const std::string port = ports->Chosen().toStdString();
    ClearResults();
    // A fresh line for each check; the worker uses it until Finished resets it.
    line = MakePortLine();
    if (Result opened = OpenMeterLine(*line, port, settings); !opened) {
        // The DTU's own link holds its port's lock: the same port is refused as busy.
        const bool heldByDtu = opened.status() == Status::kBusy && ProgramDevice()->IsOpen();
        SetStatus(heldByDtu ? QString::fromUtf8(kPortHeldByDtu) : QString::fromStdString(opened.message()));
        line.reset();
        return;
    }
    // Every chosen row starts unsent; ShowResult removes each row as it gets a result.
    unsentRows = rows;
    SetStatus(QString::fromUtf8("检测中..."));
    startButton->setEnabled(false);
    stopButton->setEnabled(true);
    // Cleared before the thread starts, so a Stop from an earlier check does not end this one at
    // once.
    stopRequested = false;
    const auto timeoutMs = static_cast<uint32_t>(timeoutBox->value());
    // The rows, settings and timeout are copied into the thread; `requests` and `line` are reached
    // through this and are left alone until Finished.
    worker = std::thread([this, rows, settings, timeoutMs] {
        ModbusMaster master(*line, SystemClock(), settings, &stopRequested);
        master.answerTimeoutMs = timeoutMs;
        Result ended = Result::Ok();
        for (int row : rows) {
            ModbusResult result;
            const Result checked = master.Check(requests[static_cast<size_t>(row)], result);
            // The table is touched only on the UI thread, so each result goes there as a queued
            // call carrying its own copies of row, status and result.
            QMetaObject::invokeMethod(
                this, [this, row, checked, result] { ShowResult(row, checked, result); },
                Qt::QueuedConnection);
            // Only a stop or a lost device ends the loop; any other failure is shown on its row
            // and the next command is tried.
            if (checked.status() == Status::kStopped || checked.status() == Status::kDeviceGone) {
                ended = checked;
                break;
            }
        }
        // The port is closed on the worker; Finished later only releases the line object.
        line->Close();
        QMetaObject::invokeMethod(
            this, [this, ended] { Finished(ended); }, Qt::QueuedConnection);
    });
}

void CMeterCheckDlg::Stop() {
    // Only sets the flag; the buttons are reset when the worker ends and Finished runs.
    stopRequested = true;
}

void CMeterCheckDlg::ShowResult(int row, const Result& checked, const ModbusResult& result) {
    const ModbusRequest& request = requests[static_cast<size_t>(row)];
    QString text;
    // A request refused for its function code was never sent; function 6, for example, shows as
    // "06".
    if (checked.status() == Status::kRefused) {
        text = QString::fromUtf8("未发送: 功能码 %1 不是读取功能码 (01 至 04)")
                   .arg(request.function, 2, 16, QLatin1Char('0'))
                   .toUpper();
    } else if (!checked) {
        text = FailureText(checked);
    } else if (result.outcome == ModbusOutcome::kValues) {
        text = ValuesText(request, result.values);
    } else {
        text = QString::fromStdString(OutcomeText(result));
    }
    table->item(row, kResultColumn)->setText(text);
    table->item(row, kResultColumn)->setToolTip(text);
    table->item(row, kRequestColumn)->setText(QString::fromStdString(HexBytes(result.request)));
    table->item(row, kAnswerColumn)->setText(QString::fromStdString(HexBytes(result.answer)));
    // The time is shown only for a check that succeeded.
    table->item(row, kTimeColumn)->setText(checked ? QStringLiteral("%1 ms").arg(result.ms) : QString());
    for (int column : {kRequestColumn, kAnswerColumn})
        table->item(row, column)->setToolTip(table->item(row, column)->text());
    // The row has a result, so Finished will not mark it as not sent.
    std::erase(unsentRows, row);
    // Refitting after each row lets the frame columns widen to the new texts.
    FitColumns();
}

// `ended` is the failure that ended the check before its last row, or Ok.
void CMeterCheckDlg::Finished(const Result& ended) {
    // This call is the worker's last action, so the join waits at most for the thread to return.
    if (worker.joinable()) worker.join();
    line.reset();
    // Rows still listed got no result because the check ended before reaching them.
    for (int row : unsentRows) {
        table->item(row, kResultColumn)->setText(QString::fromUtf8(kNotSent));
        table->item(row, kResultColumn)->setToolTip(QString::fromUtf8(kNotSent));
    }
    startButton->setEnabled(true);
    stopButton->setEnabled(false);
    if (ended.ok()) {
        SetStatus(QString::fromUtf8("完成"));
    } else {
        const QString why = FailureText(ended);
        // Stopped with three rows left, the status reads "检测提前结束: 已停止, 3 条指令未发送".
        SetStatus(
            unsentRows.empty()
                ? QString::fromUtf8("检测提前结束: %1").arg(why)
                : QString::fromUtf8("检测提前结束: %1, %2 条指令未发送").arg(why).arg(unsentRows.size()));
    }
    unsentRows.clear();
    // Focus goes back to Start so Enter begins the next check.
    startButton->setFocus();
}

void CMeterCheckDlg::SetStatus(const QString& text) {
    status->setText(text);
}
