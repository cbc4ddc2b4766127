/*
 * Runs the serial monitor window. A reader thread polls the device through SerialMonitor and hands
 * new lines to the UI thread, which draws them in bounded batches. Every call into the monitor
 * holds deviceTurn, whether it is the reader's poll or the UI's send, clear, redraw or save. The
 * handed queue and its posted flag sit under handedMutex. A failed poll ends the reader after it
 * posts the reason to the status line; closing sets stop and serves events until readerEnded
 * before joining.
 */
#include "app/MonitorDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"

namespace {

constexpr char kTitle[] = "串口监视";
constexpr char kGoneText[] = "串口连接已断开,监视已停止";
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 400;
// Lines ShowHanded draws per event-loop turn: with 600 lines handed it draws 256, then 256, then
// 88 over three turns.
constexpr size_t kLinesPerTurn = 256;

// One string for the whole batch, so the view gets a single append instead of one per line.
QString Joined(const std::vector<MonitorLine>& lines, MonitorView view, const MonitorTimeBase& base) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const MonitorLine& line : lines)
        shown << QString::fromStdString(MonitorLineWithTime(line, view, base));
    return shown.join('\n');
}

}  // namespace

MonitorDlg::MonitorDlg(CDtuDevice& device, QWidget* parent)
    : QDialog(parent), device(device), monitor(device) {
    setWindowTitle(QString::fromUtf8(kTitle));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    // The view drops its oldest blocks beyond the same cap that Hand applies to the handed queue.
    view->setMaximumBlockCount(static_cast<int>(SerialMonitor::kMaxLinesKept));
    view->setAccessibleName(QString::fromUtf8("收到的数据"));
    hexBox = new QCheckBox(QString::fromUtf8("十六进制"), this);
    pauseBox = new QCheckBox(QString::fromUtf8("暂停"), this);
    clearButton = new QPushButton(QString::fromUtf8("清空"), this);
    saveButton = new QPushButton(QString::fromUtf8("保存..."), this);
    lineBox = new QLineEdit(this);
    lineBox->setAccessibleName(QString::fromUtf8("发送的命令行"));
    lineBox->setPlaceholderText(QString::fromUtf8("输入命令行,回车发送"));
    status = new QLabel(this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(hexBox);
    controls->addWidget(pauseBox);
    controls->addStretch();
    controls->addWidget(clearButton);
    controls->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view, 1);
    layout->addWidget(lineBox);
    layout->addWidget(status);

    connect(hexBox, &QCheckBox::toggled, this, &MonitorDlg::Redraw);
    // Show skips lines that arrive while paused, so resuming rebuilds the view from the monitor's
    // kept lines.
    connect(pauseBox, &QCheckBox::toggled, this, [this](bool paused) {
        if (!paused) Redraw();
    });
    connect(clearButton, &QPushButton::clicked, this, &MonitorDlg::Clear);
    connect(saveButton, &QPushButton::clicked, this, &MonitorDlg::OnSave);
    connect(lineBox, &QLineEdit::returnPressed, this, &MonitorDlg::SendLine);
    // Enter sends the line; it must not also close the window through a default button.
    for (QPushButton* button : {clearButton, saveButton}) button->setAutoDefault(false);

    // Started last, once every widget its queued calls may touch exists.
    reader = std::thread([this] {
        ReadPort();
        // Set only after ReadPort returns, on its error path too, so StopReader's wait ends either
        // way.
        readerEnded = true;
    });
}

MonitorDlg::~MonitorDlg() {
    StopReader();
}

void MonitorDlg::StopReader() {
    stop = true;
    // The reader may be logging the 005 line through the UI thread.
    WaitServingEvents([this] { return readerEnded.load(); });
    if (reader.joinable()) reader.join();
}

void MonitorDlg::ReadPort() {
    Clock& clock = device.TheClock();
    std::vector<MonitorLine> fresh;
    // Ends when StopReader sets stop or at the first failed poll.
    while (!stop) {
        fresh.clear();
        Result polled;
        {
            std::lock_guard<std::mutex> turn(deviceTurn);
            polled = monitor.Poll(fresh);
        }
        // Lines from a poll that failed are still handed before the error is reported.
        if (!fresh.empty()) Hand(fresh);
        if (!polled) {
            // Stored before the queued call, so both PortGone and the lambda see it.
            gone = polled.status() == Status::kDeviceGone;
            QMetaObject::invokeMethod(
                this,
                [this, message = polled.message()] {
                    status->setText(QString::fromUtf8(gone ? kGoneText : message.c_str()));
                    lineBox->setEnabled(false);
                },
                Qt::QueuedConnection);
            // The reader ends for good: the line box stays disabled and nothing restarts polling.
            return;
        }
        // Sleeps only when a poll brought nothing, so a busy port is polled back to back.
        if (fresh.empty()) clock.SleepMs(SerialMonitor::kIdleSleepMs);
    }
}

void MonitorDlg::Hand(std::vector<MonitorLine>& fresh) {
    std::lock_guard<std::mutex> lock(handedMutex);
    handed.insert(handed.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // Lines the view would push out at once are not drawn at all.
    if (handed.size() > SerialMonitor::kMaxLinesKept)
        handed.erase(handed.begin(), handed.end() - SerialMonitor::kMaxLinesKept);
    // At most one ShowHanded is queued at a time; later batches just join handed until it runs.
    if (showPosted) return;
    showPosted = true;
    QMetaObject::invokeMethod(this, &MonitorDlg::ShowHanded, Qt::QueuedConnection);
}

// At most kLinesPerTurn lines a turn keep the window responsive under a
// burst; the rest waits for the next turn, queued behind the user's input.
void MonitorDlg::ShowHanded() {
    std::vector<MonitorLine> lines;
    {
        std::lock_guard<std::mutex> lock(handedMutex);
        const size_t taken = std::min(handed.size(), kLinesPerTurn);
        lines.assign(std::make_move_iterator(handed.begin()),
                     std::make_move_iterator(handed.begin() + taken));
        handed.erase(handed.begin(), handed.begin() + taken);
        // Queues itself again while lines remain, behind whatever input arrived meanwhile.
        showPosted = !handed.empty();
        if (showPosted) QMetaObject::invokeMethod(this, &MonitorDlg::ShowHanded, Qt::QueuedConnection);
    }
    // Drawn outside the lock, so the reader can keep handing lines during a slow append.
    Show(lines);
}

MonitorView MonitorDlg::Shown() const {
    return hexBox->isChecked() ? MonitorView::kHex : MonitorView::kText;
}

void MonitorDlg::Show(const std::vector<MonitorLine>& lines) {
    // A paused batch is dropped from the view only; the monitor still holds it for Redraw.
    if (pauseBox->isChecked()) return;
    view->appendPlainText(Joined(lines, Shown(), monitor.TimeBase()));
}

void MonitorDlg::Redraw() {
    std::vector<MonitorLine> kept;
    {
        std::lock_guard<std::mutex> turn(deviceTurn);
        // Copied under the lock, so the redraw itself does not block the reader's polls.
        kept.assign(monitor.Lines().begin(), monitor.Lines().end());
    }
    view->clear();
    if (!kept.empty()) view->appendPlainText(Joined(kept, Shown(), monitor.TimeBase()));
}

void MonitorDlg::SendLine() {
    std::vector<MonitorLine> sent;
    Result result;
    {
        std::lock_guard<std::mutex> turn(deviceTurn);
        result = monitor.Send(lineBox->text().toStdString(), sent);
    }
    if (!result) {
        status->setText(QString::fromStdString(result.message()));
        return;
    }
    status->clear();
    lineBox->clear();
    // Whatever Send reports in `sent` is drawn right away, without waiting for the reader.
    if (!sent.empty()) Show(sent);
}

void MonitorDlg::Clear() {
    {
        std::lock_guard<std::mutex> turn(deviceTurn);
        monitor.Clear();
    }
    view->clear();
}

Result MonitorDlg::SaveTo(const std::string& path) {
    std::string transcript;
    {
        std::lock_guard<std::mutex> turn(deviceTurn);
        // Only the transcript is built under the lock; the file is written after the lock is
        // released.
        transcript = monitor.Transcript(Shown());
    }
    return WriteFileAtomically(path, transcript);
}

void MonitorDlg::OnSave() {
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("保存监视内容"), QString(),
                                                      QString::fromUtf8("文本文件 (*.txt);;所有文件 (*)"));
    // An empty path means the dialog was cancelled; nothing is written or reported.
    if (path.isEmpty()) return;
    const Result saved = SaveTo(path.toStdString());
    status->setText(saved ? QString::fromUtf8("已保存到 ") + path : QString::fromStdString(saved.message()));
}
