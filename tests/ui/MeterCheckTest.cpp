// The meter check dialog against the reference meter (libmodbus's slave) on a
// pseudo-terminal, and its button on the data collection page.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "app/CollectPageWindow.h"
#include "app/MeterCheckDlg.h"
#include "app/QtToolkit.h"
#include "app/VelquinDlg.h"
#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/FixedText.h"
#include "res/CollectPageIds.h"
#include "res/MainDialogIds.h"
#include "res/MainMenuIds.h"
#include "tests/support/FakePorts.h"
#include "tests/support/ModbusMeter.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

namespace {

// Indices of the result table's columns that the tests read. Column 1 holds the command as hex
// text, and it is read directly once, in the first test.
enum Column { kResult = 2, kRequest = 3, kAnswer = 4, kTime = 5 };
// Generous: a loaded machine; a check ends long before.
constexpr int kWaitMs = 20'000;

// One collection command as the texts the parameter block stores, in the order slave, function
// code, first register and count.
struct Command {
    const char* slave;
    const char* function;
    const char* start;
    const char* count;
};

DtuParams ParamsWith(const std::vector<Command>& commands) {
    DtuParams params{};
    CopyText(params.uartBaud, "9600");
    CopyText(params.uartDataBits, "8");
    CopyText(params.uartParity, "EVEN");
    CopyText(params.uartStopBits, "1");
    for (size_t i = 0; i < commands.size(); ++i) {
        CollectCmd& cmd = params.collectCmds[i];
        CopyText(cmd.deviceAddress, commands[i].slave);
        CopyText(cmd.functionCode, commands[i].function);
        CopyText(cmd.registerAddress, commands[i].start);
        CopyText(cmd.registerCount, commands[i].count);
    }
    params.collectCount = static_cast<int8_t>(commands.size());
    return params;
}

// Expected results: row 0 reads registers 3 to 5, row 1 reads four coils, row 2 gets exception 02
// and row 3 is refused before sending. So a full check makes the meter answer three times, not
// four.
const std::vector<Command> kCommands = {
    {"1", "03", "3", "3"},   // registers, one of them negative as a signed number
    {"1", "01", "0", "4"},   // coils
    {"1", "03", "20", "1"},  // past the meter's last register
    {"1", "06", "0", "1"},   // a writing function: never sent
};

// Dereferences the item without a check, so every cell must carry an item, even an empty one; the
// tests compare empty cells to QString().
QString Cell(const QTableWidget& table, int row, int column) {
    return table.item(row, column)->text();
}

// Matches the whole button text, mnemonic included. Callers click the result at once, so the text
// must match exactly or the test dereferences nullptr.
QPushButton* Button(const QDialog& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text)) return button;
    return nullptr;
}

// Starts the check with an answer time-out far beyond the test's wait: only
// "停止" or the meter going away can end it in time.
void StartLongCheck(CMeterCheckDlg& dialog) {
    // The spin box found first is the answer time-out, the dialog's only spin box. Its 60 000 ms
    // is three times kWaitMs, so a silent meter cannot time out within the wait.
    dialog.show();
    dialog.findChild<QSpinBox*>()->setValue(60'000);
    Button(dialog, "开始(&G)")->click();
}

// Finds the status label by accessible name rather than position. Returns an empty string when no
// label has that name.
QString StatusLine(const QDialog& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->accessibleName() == QString::fromUtf8("状态")) return label->text();
    return {};
}

}  // namespace

// Every slot shares one ModbusMeter and one FakePorts for the life of the test object. So state
// changed on them, such as silent or an open program port, must be put back before the next slot.
class MeterCheckTest : public QObject {
    Q_OBJECT
private slots:
    // Counts only this slot's answers and empties the fake port list. The settings name the
    // meter's slave path as COM, which is why the dialog's port combo starts on the meter.
    void init() {
        QVERIFY(meter.Ok());
        meter.answered = 0;
        ports.SetList({});
        settings = std::make_unique<TestSettings>(
            "[PC]\r\nCOM=" + QByteArray::fromStdString(meter.SlavePath()) + "\r\n");
    }
    // Closes the program device's port, which several slots open to play the DTU link. Without
    // this, the next dialog would find the meter's port held and refuse or hide it.
    void cleanup() {
        settings.reset();
        ProgramDevice()->ClosePort();
    }
    void ChecksEveryCommandAndShowsEachResult();
    void ChecksTheSelectedRowsOnly();
    void StopEndsTheCheckOfASilentMeter();
    void ThePortOpenForTheDtuIsRefused();
    void OnlyThePortsTheWindowDoesNotHoldAreOffered();
    void TheWindowsMenuOffersItWhateverTheLinkState();
    void AMeterUnpluggedMidCheckEndsItEarly();
    void AFailedOpenClearsThePreviousResults();
    void TextColumnsStayReadableAtAnyWidth();
    void ControlsAreNamedAndStartFromTheDtusLine();
    void ThePageOpensItFromTheKeyboard();

private:
    ModbusMeter meter;
    FakePorts ports;
    std::unique_ptr<TestSettings> settings;
};

// Worked example for row 0: registers 1003, 1004 and 0xFFFE are shown as unsigned, signed and hex,
// so 0xFFFE reads 65534 (-2). The request is slave 01, function 03, start 0003, count 0003, then
// the CRC F5 CB.
void MeterCheckTest::ChecksEveryCommandAndShowsEachResult() {
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(Cell(*table, 0, 1), QStringLiteral("010300030003"));
    Button(dialog, "开始(&G)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);

    QCOMPARE(Cell(*table, 0, kResult),
             QStringLiteral("1003 (1003, 0x03EB); 1004 (1004, 0x03EC); 65534 (-2, 0xFFFE)"));
    QCOMPARE(Cell(*table, 0, kRequest), QStringLiteral("01 03 00 03 00 03 F5 CB"));
    // Byte count 06 is three registers of two bytes each. Only the prefix is compared, because the
    // CRC follows.
    QVERIFY(Cell(*table, 0, kAnswer).startsWith(QStringLiteral("01 03 06 03 EB 03 EC FF FE")));
    QVERIFY(Cell(*table, 0, kTime).endsWith(QStringLiteral(" ms")));
    QCOMPARE(Cell(*table, 1, kResult), QStringLiteral("1 0 1 1"));
    QCOMPARE(Cell(*table, 2, kResult), QString::fromUtf8("异常 02 非法数据地址"));
    QCOMPARE(Cell(*table, 3, kResult), QString::fromUtf8("未发送: 功能码 06 不是读取功能码 (01 至 04)"));
    QCOMPARE(Cell(*table, 3, kRequest), QString());
    QCOMPARE(meter.answered.load(), 3);

    // Saves a picture of the finished dialog only when the variable names a file, so normal runs
    // skip it.
    if (const QByteArray shot = qgetenv("QUORVEL_METER_CHECK_SHOT"); !shot.isEmpty())
        QVERIFY(dialog.grab().save(QString::fromLocal8Bit(shot)));
}

void MeterCheckTest::ChecksTheSelectedRowsOnly() {
    const DtuParams params = ParamsWith(kCommands);
    // The selection {1} limits the check to the coil row. The other rows stay empty and the meter
    // answers once.
    CMeterCheckDlg dialog(nullptr, params, {1});
    dialog.show();
    Button(dialog, "开始(&G)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);
    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(Cell(*table, 1, kResult), QStringLiteral("1 0 1 1"));
    for (int row : {0, 2, 3}) QCOMPARE(Cell(*table, row, kResult), QString());
    QCOMPARE(meter.answered.load(), 1);
}

// A silent meter with the long time-out leaves "停止" as the only way out. The row in flight then
// reads "已停止" and the next one "未发送".
void MeterCheckTest::StopEndsTheCheckOfASilentMeter() {
    meter.silent = true;
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    StartLongCheck(dialog);
    QVERIFY(dialog.Running());
    Button(dialog, "停止(&E)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);
    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(Cell(*table, 0, kResult), QString::fromUtf8("已停止"));
    QCOMPARE(Cell(*table, 1, kResult), QString::fromUtf8("未发送"));
    QVERIFY(Button(dialog, "开始(&G)")->isEnabled());
    // Restored because the shared meter must answer in the slots that follow.
    meter.silent = false;
}

void MeterCheckTest::ThePortOpenForTheDtuIsRefused() {
    // Opening the meter's path through the program device plays a DTU link holding it. cleanup
    // closes it again.
    QVERIFY(ProgramDevice()->OpenPort(meter.SlavePath(), 9600).ok());
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    dialog.show();
    // The first combo is the meter port, as the accessible-name order checked later confirms.
    // Typing the held path bypasses the list, which would not offer it.
    dialog.findChildren<QComboBox*>().first()->setEditText(QString::fromStdString(meter.SlavePath()));
    Button(dialog, "开始(&G)")->click();
    // Refusal happens before any request, so the check is not running right after the click and
    // the meter has answered nothing.
    QVERIFY(!dialog.Running());
    bool said = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        said = said || label->text().contains(QString::fromUtf8("已由DTU连接打开"));
    QVERIFY(said);
    QCOMPARE(meter.answered.load(), 0);
}

// With one adapter the DTU's port is the meter's once the window closed it:
// offered, and chosen first; while the window holds it, it is not offered.
void MeterCheckTest::OnlyThePortsTheWindowDoesNotHoldAreOffered() {
    // The DTU's port is a plain path with empty description fields. The USB port is there so the
    // combo still has a choice when the DTU's port is hidden.
    const PortInfo dtuPort{meter.SlavePath(), meter.SlavePath(), "", ""};
    const PortInfo other = UsbPort("ttyUSB7", "FTDI FT232R USB UART", "A50285BI");
    ports.SetList({dtuPort, other});
    const DtuParams params = ParamsWith(kCommands);
    struct Case {
        const char* name;
        bool dtuPortOpen;
        bool offered;
    };
    // "closed" must run first, because the port opened in "open" stays open until cleanup.
    for (const Case& c : {Case{"closed", false, true}, Case{"open", true, false}}) {
        if (c.dtuPortOpen) QVERIFY(ProgramDevice()->OpenPort(meter.SlavePath(), 9600).ok());
        CMeterCheckDlg dialog(nullptr, params, {});
        auto* box = dialog.findChildren<QComboBox*>().first();
        // Ports are found by their path stored as item data, not by the shown text.
        const bool listed = box->findData(QString::fromStdString(meter.SlavePath())) >= 0;
        QVERIFY2(listed == c.offered, c.name);
        QVERIFY2((box->currentText() == QString::fromStdString(meter.SlavePath())) == c.offered, c.name);
        QVERIFY2(!box->currentText().isEmpty(), c.name);
    }
}

// "串口" > "检测电表指令..." opens the check over the window with the port
// closed (the page is off then) and with it open.
void MeterCheckTest::TheWindowsMenuOffersItWhateverTheLinkState() {
    settings.reset();
    // BDRT and DEVCOM let the window's open button succeed on the meter's path. RESETDEV=0 is
    // passed as it stands.
    settings = std::make_unique<TestSettings>("[PC]\r\nCOM=" + QByteArray::fromStdString(meter.SlavePath()) +
                                              "\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n");
    CVelquinDlg window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ProgramDevice()->Params() = ParamsWith(kCommands);
    // First with the link closed, then after the open button has opened it. The menu item must be
    // enabled both times.
    for (const bool open : {false, true}) {
        if (open) qobject_cast<QAbstractButton*>(window.Control(main_dialog::kOpenPort))->click();
        QCOMPARE(ProgramDevice()->IsOpen(), open);
        QAction* item = window.MenuItem(main_menu::kMeterCheck);
        QVERIFY(item && item->isEnabled());
        int rows = -1;
        QString port;
        // Runs when a modal window appears and records what the test compares after trigger
        // returns. Escape is sent to whatever is shown so the modal loop always ends.
        ModalWatcher watcher([&](QWidget* dialog) {
            if (auto* check = qobject_cast<CMeterCheckDlg*>(dialog)) {
                rows = check->findChild<QTableWidget*>()->rowCount();
                port = check->findChildren<QComboBox*>().first()->currentText();
                QVERIFY(check->parentWidget() == &window);
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        item->trigger();
        QCOMPARE(rows, 4);
        // Once the window holds the port, the dialog must not preselect it.
        QCOMPARE(port == QString::fromStdString(meter.SlavePath()), !open);
    }
}

// The meter's adapter pulled while it is asked: the row says so in Chinese,
// the rows after it say that they were not sent, and the status line says
// that the check ended early and why.
void MeterCheckTest::AMeterUnpluggedMidCheckEndsItEarly() {
    // A meter of its own, so unplugging it leaves the shared one usable for later slots.
    ModbusMeter lost;
    QVERIFY(lost.Ok());
    lost.silent = true;
    settings.reset();
    settings =
        std::make_unique<TestSettings>("[PC]\r\nCOM=" + QByteArray::fromStdString(lost.SlavePath()) + "\r\n");
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    StartLongCheck(dialog);
    QVERIFY(dialog.Running());
    // Pulled while row 0 waits on a silent meter. Only the unplug can end the check before the 60
    // s time-out.
    lost.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);

    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(Cell(*table, 0, kResult), QString::fromUtf8("电表串口已断开"));
    for (int row : {1, 2, 3}) QCOMPARE(Cell(*table, row, kResult), QString::fromUtf8("未发送"));
    const QString status = StatusLine(dialog);
    QVERIFY2(status.contains(QString::fromUtf8("提前结束")) &&
                 status.contains(QString::fromUtf8("电表串口已断开")),
             qPrintable(status));
    // The status must not also claim the check finished.
    QVERIFY2(!status.contains(QString::fromUtf8("完成")), qPrintable(status));
}

// A port that cannot be opened leaves no result of the run before standing
// beside the failure.
void MeterCheckTest::AFailedOpenClearsThePreviousResults() {
    // A first full run fills the table, so the clearing below has something to remove.
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    dialog.show();
    Button(dialog, "开始(&G)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);
    auto* table = dialog.findChild<QTableWidget*>();
    QVERIFY(!Cell(*table, 0, kResult).isEmpty());

    // The path cannot be opened. The click fails at once, so Running() is already false with no
    // wait.
    dialog.findChildren<QComboBox*>().first()->setEditText(QStringLiteral("/nonexistent/ttyMETER"));
    Button(dialog, "开始(&G)")->click();
    QVERIFY(!dialog.Running());
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column : {kResult, kRequest, kAnswer, kTime})
            QVERIFY2(Cell(*table, row, column).isEmpty(), qPrintable(QStringLiteral("row %1 column %2: %3")
                                                                         .arg(row)
                                                                         .arg(column)
                                                                         .arg(Cell(*table, row, column))));
    }
    // The failure itself must still be reported in the status line.
    QVERIFY(!StatusLine(dialog).isEmpty());
}

// A wide dialog shows every text whole; a narrow one keeps the texts readable:
// their columns keep a useful width and the table scrolls to them.
void MeterCheckTest::TextColumnsStayReadableAtAnyWidth() {
    struct Case {
        const char* name;
        int width;
        bool whole;  // else cut and scrolled
    };
    // At 1800 px every result fits whole with no horizontal scroll. At 360 px the columns keep a
    // readable width and the table scrolls instead.
    for (const Case& c : {Case{"wide", 1800, true}, Case{"narrow", 360, false}}) {
        const DtuParams params = ParamsWith(kCommands);
        CMeterCheckDlg dialog(nullptr, params, {});
        dialog.resize(c.width, 320);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Button(dialog, "开始(&G)")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), kWaitMs);
        // Lets the table apply the column widths set when the results came in before they are
        // measured.
        QCoreApplication::processEvents();

        auto* table = dialog.findChild<QTableWidget*>();
        const QFontMetrics metrics = table->fontMetrics();
        // The first six request bytes set the least width a cut column must keep.
        const int readable = metrics.horizontalAdvance(QStringLiteral("01 03 00 03 00 03"));
        for (int column : {kResult, kRequest, kAnswer}) {
            const int need = c.whole ? metrics.horizontalAdvance(Cell(*table, 0, column)) : readable;
            QVERIFY2(table->columnWidth(column) >= need,
                     qPrintable(QStringLiteral("%1: column %2 is %3 px wide, needs %4 px")
                                    .arg(c.name)
                                    .arg(column)
                                    .arg(table->columnWidth(column))
                                    .arg(need)));
        }
        QVERIFY2((table->horizontalScrollBar()->maximum() > 0) == !c.whole, c.name);
        QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
    }
}

void MeterCheckTest::ControlsAreNamedAndStartFromTheDtusLine() {
    const DtuParams params = ParamsWith(kCommands);
    CMeterCheckDlg dialog(nullptr, params, {});
    // findChildren returns the combos in creation order, so this list also fixes their order in
    // the dialog.
    const QStringList expected = {QString::fromUtf8("电表串口"), QString::fromUtf8("波特率"),
                                  QString::fromUtf8("数据位"), QString::fromUtf8("校验位"),
                                  QString::fromUtf8("停止位")};
    QStringList names;
    QStringList values;
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        names << box->accessibleName();
        values << box->currentText();
    }
    QCOMPARE(names, expected);
    QCOMPARE(values, QStringList({QString::fromStdString(meter.SlavePath()), QStringLiteral("9600"),
                                  QStringLiteral("8"), QStringLiteral("EVEN"), QStringLiteral("1")}));
    QCOMPARE(dialog.findChild<QSpinBox*>()->accessibleName(), QString::fromUtf8("应答超时"));
    // The default answer time-out is 1000 ms when nothing has changed it.
    QCOMPARE(dialog.findChild<QSpinBox*>()->value(), 1000);
    QVERIFY(!dialog.findChild<QTableWidget*>()->accessibleName().isEmpty());
}

// Tab reaches the page's "检测指令", Enter opens the dialog with the page's
// commands and its selection; Escape closes it.
void MeterCheckTest::ThePageOpensItFromTheKeyboard() {
    // A plain dialog hosts the collection page, which it owns as parent. The page loads its
    // command list from the program device's parameters, so those are set before LoadCollectPage.
    QDialog window;
    window.resize(800, 450);
    QtToolkit toolkit(&window);
    auto* view = new CollectPageWindow(&window, toolkit);
    DtuParams& params = ProgramDevice()->Params();
    params = ParamsWith(kCommands);
    view->Logic().LoadCollectPage();
    // Row 2 is selected on the page and must come through as the dialog's only selected row.
    view->Form().AddSelectedRow(collect_page::kList, 2);
    window.show();
    // The window must be active for the key press below to reach the focused button.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* check = view->Get<QPushButton>(collect_page::kCheck);
    QCOMPARE(check->text(), QString::fromUtf8("检测指令"));
    QVERIFY(check->focusPolicy() & Qt::TabFocus);
    int rows = -1;
    QList<int> selected;
    ModalWatcher watcher([&](QWidget* shown) {
        auto* dialog = qobject_cast<CMeterCheckDlg*>(shown);
        QVERIFY(dialog);
        auto* table = dialog->findChild<QTableWidget*>();
        rows = table->rowCount();
        selected.clear();
        for (int row = 0; row < rows; ++row)
            if (table->selectionModel()->isRowSelected(row, QModelIndex())) selected << row;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    // Enter must open exactly one dialog with all four rows.
    QCOMPARE(watcher.Seen(), 1);
    QCOMPARE(rows, 4);
    QCOMPARE(selected, QList<int>({2}));
}

// Supplies main, which creates the QApplication the widgets need. The moc include builds the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(MeterCheckTest)
#include "MeterCheckTest.moc"
