// The data collection page: the list as a view of collectCmds, add, delete and
// modify with their selection rules, the interval edits and the key filter.

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <thread>

#include "app/UiThread.h"
#include "collect/CollDataDlg.h"
#include "collect/EditCmdDlg.h"
#include "collect_support.h"
#include "params/DtuParams.h"
#include "platform/FixedText.h"

namespace {

// Text of the box shown when Add is pressed with sixteen commands already listed; the driver
// records box texts, so tests compare against it.
const QString kTooMany = QStringLiteral("最大支持16条指令");
// Text of the box shown when Delete or Modify finds no selected row.
const QString kNotSelected = QStringLiteral("命令编号未选中");

// Expected number-column texts, each with a leading space: Numbers(3) gives " 1", " 2", " 3", and
// 0 gives an empty list.
QStringList Numbers(int count) {
    QStringList numbers;
    for (int i = 1; i <= count; ++i) numbers << QStringLiteral(" %1").arg(i);
    return numbers;
}

// A page with `count` commands whose device addresses are 11, 12, ... shown in its list.
void LoadCommands(PageFixture& f, int count) {
    // Every slot gets function "03", register address "0", register count "1", an empty preamble
    // and type "1"; for example, count 3 gives addresses 11, 12 and 13.
    for (int i = 0; i < count; ++i) {
        const std::string address = std::to_string(11 + i);
        SetCommand(i, address.c_str(), "03", "0", "1", "", "1");
    }
    // The count is set before loading because the load shows only collectCount rows.
    g_params.collectCount = static_cast<int8_t>(count);
    f.page->LoadCollectPage();
}

// Expected address-column texts: {11, 13} gives "11", "13".
QStringList Addresses(std::initializer_list<int> addresses) {
    QStringList texts;
    for (int a : addresses) texts << QString::number(a);
    return texts;
}

}  // namespace

// QTest runs each private slot as one test, calling init before each one and before each data row.
class CollectPageTest : public QObject {
    Q_OBJECT
private slots:
    // Resets g_params so no test sees slots, counts or intervals left over from another test.
    void init() { ClearParams(g_params); }

    void creatingThePageEmptiesTheCommandCount() {
        // Building the fixture must reset this count to 0 even though it starts at 5.
        g_params.collectCount = 5;
        PageFixture f;
        QCOMPARE(CommandCount(), 0);
        QCOMPARE(f.List().rowCount(), 0);
    }

    void listHasSevenCentredColumns() {
        PageFixture f;
        const QStringList headings = {"编号",       "设备地址", "功能码",    "起始地址",
                                      "寄存器数量", "前导码",   "前导码类型"};
        const int widths[] = {40, 70, 80, 100, 100, 90, 100};
        QTableWidget& list = f.List();
        QCOMPARE(list.columnCount(), 7);
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(list.horizontalHeaderItem(c)->text(), headings[c]);
            QCOMPARE(list.horizontalHeaderItem(c)->textAlignment(), int(Qt::AlignCenter));
            QCOMPARE(list.columnWidth(c), widths[c]);
        }
        QVERIFY(list.showGrid());
        // Extended row selection is what lets the delete and modify tests select two rows at once.
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);

        // Loading one command checks the cells' alignment too, not only the headers'.
        LoadCommands(f, 1);
        for (int c = 0; c < 7; ++c) QCOMPARE(list.item(0, c)->textAlignment(), int(Qt::AlignCenter));
    }

    // The page's frame only groups it; its title is drawn as enabled as the page.
    void frameTitleIsDrawnAsEnabledAsThePage() {
        PageFixture f;
        auto* frame = f.view->findChild<QGroupBox*>();
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("数据采集"));
        f.view->setEnabled(true);
        QVERIFY(frame->isEnabled());
        f.view->setEnabled(false);
        QVERIFY(!frame->isEnabled());
    }

    void addsUpToSixteenAndRefusesTheSeventeenth() {
        PageFixture f;
        ModalDriver driver;
        for (int i = 1; i <= 16; ++i) {
            // FillAndOk({}) changes nothing, so each row stores the editor's proposals: address 1
            // for an empty list, then one more than the last row's address.
            driver.QueueEditor(FillAndOk({}));
            f.Click(collect_page::kAdd);
            QCOMPARE(f.List().rowCount(), i);
            QCOMPARE(CommandCount(), i);
        }
        // Each proposal follows the last row's address.
        QStringList proposals;
        for (int i = 1; i <= 16; ++i) proposals << QString::number(i);
        QCOMPARE(f.Column(1), proposals);
        QCOMPARE(f.Column(0), Numbers(16));
        QCOMPARE(f.Column(2), QStringList(16, "03"));
        QCOMPARE(f.Column(6), QStringList(16, "十六进制"));
        QCOMPARE(Field(g_params.collectCmds[15].deviceAddress), "16");

        // No handler is queued; if an editor opened, it would get Escape and raise editorsSeen
        // above 16.
        f.Click(collect_page::kAdd);
        QCOMPARE(driver.messages, QStringList{kTooMany});
        QCOMPARE(driver.editorsSeen, 16);
        QCOMPARE(f.List().rowCount(), 16);
        QCOMPARE(CommandCount(), 16);
        QVERIFY(!driver.timedOut);
    }

    void cancelledAddAddsNothing() {
        PageFixture f;
        LoadCommands(f, 2);
        ModalDriver driver;
        driver.QueueEditor([](QDialog& editor) {
            EditorEdit(editor, command_editor::kDeviceAddress).setText("9");
            // "9" is typed and then cancelled, so slot 2 must stay empty; a cancel must not write
            // into the next free slot.
            PressEscape(editor);
        });
        f.Click(collect_page::kAdd);
        QCOMPARE(driver.editorsSeen, 1);
        QCOMPARE(f.List().rowCount(), 2);
        QCOMPARE(CommandCount(), 2);
        QCOMPARE(Field(g_params.collectCmds[2].deviceAddress), "");
    }

    // Only the lowest selected row goes away, and the row that moves into its place becomes
    // selected. In "second and fourth", rows 11 to 15 have rows 1 and 3 selected: 12 goes, 11, 13,
    // 14 and 15 remain, and only row 1 (now 13) stays selected. Deleting the last row leaves
    // nothing selected.
    void deleteRemovesTheFirstSelectedCommand_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("first") << 3 << QList<int>{0} << Addresses({12, 13}) << QList<int>{0};
        QTest::newRow("middle") << 3 << QList<int>{1} << Addresses({11, 13}) << QList<int>{1};
        QTest::newRow("last") << 3 << QList<int>{2} << Addresses({11, 12}) << QList<int>{};
        QTest::newRow("only") << 1 << QList<int>{0} << QStringList{} << QList<int>{};
        QTest::newRow("second and fourth")
            << 5 << QList<int>{1, 3} << Addresses({11, 13, 14, 15}) << QList<int>{1};
    }
    void deleteRemovesTheFirstSelectedCommand() {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, remaining);
        QFETCH(QList<int>, selectedAfter);
        PageFixture f;
        LoadCommands(f, rows);
        f.List().clearSelection();
        // Rows are added one by one so that more than one can be selected.
        for (int row : selected) f.AddRowToSelection(row);
        ModalDriver driver;
        f.Click(collect_page::kDelete);
        // A delete with a selection shows no box at all.
        QCOMPARE(driver.messages, QStringList{});
        QCOMPARE(f.Column(1), remaining);
        QCOMPARE(f.Column(0), Numbers(remaining.size()));
        QCOMPARE(f.SelectedRows(), selectedAfter);
        QCOMPARE(CommandCount(), remaining.size());
        // The slots in g_params must shift down just as the table rows do.
        for (int i = 0; i < remaining.size(); ++i)
            QCOMPARE(Field(g_params.collectCmds[i].deviceAddress), remaining[i]);
    }

    void deleteAndModifyNeedASelectedRow_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("button");
        QTest::newRow("delete, empty list") << 0 << collect_page::kDelete;
        QTest::newRow("delete, nothing selected") << 2 << collect_page::kDelete;
        QTest::newRow("modify, empty list") << 0 << collect_page::kModify;
        QTest::newRow("modify, nothing selected") << 2 << collect_page::kModify;
    }
    void deleteAndModifyNeedASelectedRow() {
        QFETCH(int, rows);
        QFETCH(int, button);
        PageFixture f;
        LoadCommands(f, rows);
        f.List().clearSelection();
        // Preset to kEditAdd so the test can see Modify reset it to kEditNothing when it refuses;
        // Delete has no such requirement.
        f.page->editMode = CEditCmdDlg::kEditAdd;
        ModalDriver driver;
        f.Click(button);
        QCOMPARE(driver.messages, QStringList{kNotSelected});
        QCOMPARE(driver.editorsSeen, 0);
        QCOMPARE(f.List().rowCount(), rows);
        QCOMPARE(CommandCount(), rows);
        if (button == collect_page::kModify) QCOMPARE(int(f.page->editMode), int(CEditCmdDlg::kEditNothing));
    }

    // Only the lowest selected row is edited, and its next row is added to the selection. In
    // "first and third", row 0 is modified and rows 1 and 2 end up selected. When the last row is
    // modified, nothing stays selected.
    void modifyMovesTheSelectionToTheNextRow_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("modified");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::newRow("first of three") << QList<int>{0} << 0 << QList<int>{1};
        QTest::newRow("second of three") << QList<int>{1} << 1 << QList<int>{2};
        QTest::newRow("last") << QList<int>{2} << 2 << QList<int>{};
        QTest::newRow("second and third: only the second") << QList<int>{1, 2} << 1 << QList<int>{2};
        QTest::newRow("first and third: only the first") << QList<int>{0, 2} << 0 << QList<int>{1, 2};
    }
    void modifyMovesTheSelectionToTheNextRow() {
        QFETCH(QList<int>, selected);
        QFETCH(int, modified);
        QFETCH(QList<int>, selectedAfter);
        PageFixture f;
        LoadCommands(f, 3);
        f.List().clearSelection();
        for (int row : selected) f.AddRowToSelection(row);
        ModalDriver driver;
        driver.QueueEditor(
            FillAndOk({.deviceAddress = "99", .functionIndex = 0, .formatIndex = 1, .preamble = "AB"}));
        f.Click(collect_page::kModify);
        QCOMPARE(driver.messages, QStringList{});
        QCOMPARE(int(f.page->editMode), int(CEditCmdDlg::kEditModify));
        // editIndex records which row the editor changed.
        QCOMPARE(int(f.page->editIndex), modified);
        QStringList addresses = Addresses({11, 12, 13});
        addresses[modified] = "99";
        QCOMPARE(f.Column(1), addresses);
        QCOMPARE(f.Column(0), Numbers(3));
        QCOMPARE(f.List().item(modified, 2)->text(), "01");
        QCOMPARE(f.List().item(modified, 5)->text(), "AB");
        QCOMPARE(f.List().item(modified, 6)->text(), "字符串");
        QCOMPARE(f.SelectedRows(), selectedAfter);
        QCOMPARE(CommandCount(), 3);
    }

    // A refused OK may already have stored fields; the row shows them after a cancel.
    void modifyShowsWhatTheEditorLeftInTheTable() {
        PageFixture f;
        LoadCommands(f, 2);
        f.Select({1});
        ModalDriver driver;
        // OK is refused because the register address is empty; the driver closes that box, and the
        // Escape then cancels. The row still shows 77, and nothing is left selected.
        driver.QueueEditor([](QDialog& editor) {
            FillEditor(editor, {.deviceAddress = "77", .registerAddress = ""});
            PressOk(editor);
            PressEscape(editor);
        });
        f.Click(collect_page::kModify);
        QCOMPARE(driver.messages, QStringList{"寄存器地址不能为空"});
        QCOMPARE(f.Column(1), Addresses({11, 77}));
        QCOMPARE(f.SelectedRows(), QList<int>{});
    }

    void typeCellAfterLoadAndAfterEdit() {
        PageFixture f;
        SetCommand(0, "1", "03", "0", "1", "41", "1");
        SetCommand(1, "2", "03", "0", "1", "A", "0");
        SetCommand(2, "3", "03", "0", "1", "", "x");
        SetCommand(3, "4", "03", "0", "1", "", "");
        g_params.collectCount = 4;
        f.page->LoadCollectPage();
        // Loading shows type "1" as hexadecimal and "0" as string; any other value, including an
        // empty one, gives an empty cell.
        QCOMPARE(f.Column(6), (QStringList{"十六进制", "字符串", "", ""}));

        // A delete rebuilds the rows by the other rule: any type but '0' is hexadecimal.
        f.Select({0});
        ModalDriver driver;
        f.Click(collect_page::kDelete);
        // After row 0 goes, the old rows with types "0", "x" and "" remain, shown as string,
        // hexadecimal, hexadecimal.
        QCOMPARE(f.Column(6), (QStringList{"字符串", "十六进制", "十六进制"}));
    }

    // The count is stored as an int8_t; zero and negative counts show no rows, and counts above 16
    // are cut to 16.
    void loadShowsAtMostSixteenCommands_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("sixteen") << 16 << 16;
        QTest::newRow("beyond the table") << 100 << 16;
    }
    void loadShowsAtMostSixteenCommands() {
        QFETCH(int, count);
        QFETCH(int, rows);
        PageFixture f;
        // Every slot is filled, so rows beyond the limit would show if the load did not cut them
        // off.
        for (size_t i = 0; i < kCollectCmdSlots; ++i) SetCommand(int(i), "1", "03", "0", "1", "", "1");
        g_params.collectCount = static_cast<int8_t>(count);
        f.page->LoadCollectPage();
        QCOMPARE(f.List().rowCount(), rows);
        QCOMPARE(f.Column(0), Numbers(rows));
    }

    void loadRebuildsTheListFromAWorker() {
        PageFixture f;
        LoadCommands(f, 1);
        // The load must replace the one-row list shown earlier and carry a non-ASCII preamble
        // through unchanged.
        SetCommand(0, "5", "01", "10", "20", "中文", "0");
        SetCommand(1, "6", "03", "30", "40", "0a0B", "1");
        g_params.collectCount = 2;
        CopyText(g_params.collectInterval, "7");
        std::atomic<bool> done = false;
        std::thread worker([&] {
            f.page->LoadCollectPage();
            done = true;
        });
        // The main thread keeps serving events until the worker's load returns, so any work the
        // load hands to this thread can still run before the join.
        WaitServingEvents([&] { return done.load(); });
        worker.join();
        QCOMPARE(f.Column(1), (QStringList{"5", "6"}));
        QCOMPARE(f.Column(3), (QStringList{"10", "30"}));
        QCOMPARE(f.Column(4), (QStringList{"20", "40"}));
        QCOMPARE(f.Column(5), (QStringList{"中文", "0a0B"}));
        QCOMPARE(f.Edit(collect_page::kCollectInterval).text(), "7");
    }

    void intervalEditsCopyEveryChange() {
        PageFixture f;
        CopyText(g_params.collectInterval, "2");
        CopyText(g_params.reportInterval, "60");
        f.page->LoadParams();
        QCOMPARE(f.Edit(collect_page::kCollectInterval).text(), "2");
        QCOMPARE(f.Edit(collect_page::kReportInterval).text(), "60");

        f.Edit(collect_page::kCollectInterval).setFocus();
        // Each edit is copied into g_params as it changes, without checks: typing "5x" after "2"
        // stores "25x".
        QTest::keyClicks(&f.Edit(collect_page::kCollectInterval), "5x");
        QCOMPARE(Field(g_params.collectInterval), "25x");
        f.Edit(collect_page::kReportInterval).setText("120");
        QCOMPARE(Field(g_params.reportInterval), "120");

        // Longer texts are cut to the field, never in the middle of a character.
        f.Edit(collect_page::kCollectInterval).setText("1234567890123456789");
        // Nineteen digits keep only their first fifteen; eight of these characters keep seven.
        QCOMPARE(Field(g_params.collectInterval), "123456789012345");
        f.Edit(collect_page::kReportInterval).setText("秒秒秒秒秒秒秒秒");
        QCOMPARE(Field(g_params.reportInterval), "秒秒秒秒秒秒秒");

        // An emptied edit empties its field at once; storing does not bring it back.
        f.Edit(collect_page::kCollectInterval).clear();
        QCOMPARE(Field(g_params.collectInterval), "");
        CopyText(g_params.collectInterval, "9");
        f.page->StoreIntervals();
        // StoreIntervals copies nothing from an empty edit, so the "9" written straight into the
        // field stays.
        QCOMPARE(Field(g_params.collectInterval), "9");
        f.Edit(collect_page::kReportInterval).setText("30");
        CopyText(g_params.reportInterval, "31");
        f.page->StoreIntervals();
        // A non-empty edit is copied again: "30" replaces "31".
        QCOMPARE(Field(g_params.reportInterval), "30");

        // Storing the page's controls is not needed and does nothing.
        CopyText(g_params.reportInterval, "32");
        f.page->StoreParams();
        QCOMPARE(Field(g_params.reportInterval), "32");
    }

    // Hiding the page must not store its edits, and showing it must not reload them from g_params.
    void showingAndHidingNeitherLoadsNorStores() {
        PageFixture f;
        f.Edit(collect_page::kCollectInterval).setText("4");
        CopyText(g_params.collectInterval, "8");
        f.view->hide();
        QCOMPARE(Field(g_params.collectInterval), "8");
        f.view->show();
        QCOMPARE(f.Edit(collect_page::kCollectInterval).text(), "4");
    }

    void escapeAndEnterNeverLeaveThePage() {
        PageFixture f;
        QWidget* focusables[] = {&f.Edit(collect_page::kCollectInterval),
                                 &f.Edit(collect_page::kReportInterval), &f.List()};
        for (QWidget* w : focusables) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
            // The fixture's default button would accept the window on Enter, and Escape would
            // reject it; a visible window with result 0 shows that neither key got past the page,
            // and the object name identifies which widget failed.
            QVERIFY2(f.window->isVisible(), qPrintable(w->objectName()));
            QCOMPARE(f.window->result(), 0);
        }
        // The buttons too: Escape on them is swallowed as well.
        auto* add = f.view->Get<QPushButton>(collect_page::kAdd);
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
    }

    // Return and keypad Enter on a focused button run that button: Add opens the editor and
    // accepts the proposed 13, Delete removes row 0, and Modify with nothing selected shows its
    // box without reaching the window's default button.
    void enterOnAButtonRunsIt() {
        PageFixture f;
        LoadCommands(f, 2);
        ModalDriver driver;
        driver.QueueEditor(FillAndOk({}));
        auto* add = f.view->Get<QPushButton>(collect_page::kAdd);
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Return);
        QCOMPARE(f.Column(1), Addresses({11, 12, 13}));

        f.Select({0});
        auto* remove = f.view->Get<QPushButton>(collect_page::kDelete);
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.Column(1), Addresses({12, 13}));

        f.List().clearSelection();
        auto* modify = f.view->Get<QPushButton>(collect_page::kModify);
        modify->setFocus();
        QTest::keyClick(modify, Qt::Key_Return);
        QCOMPARE(driver.messages, QStringList{kNotSelected});
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.window->result(), 0);
    }

    void selectingGivesTheListTheFocusOnTheLastSelectedRow() {
        PageFixture f;
        LoadCommands(f, 4);
        // The window is activated so that focus checks mean something; selecting rows 0 and 2 must
        // move the focus from the interval edit to the list, with row 2 current.
        f.window->activateWindow();
        f.Edit(collect_page::kCollectInterval).setFocus();
        f.Select({0, 2});
        QVERIFY(f.List().hasFocus());
        QCOMPARE(f.List().currentIndex().row(), 2);
    }
};

// QTEST_MAIN creates the application and runs every test; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CollectPageTest)
#include "collect_page_test.moc"
