// The command editor: its controls, the address proposal, the live number
// checks, the preamble format switch and the OK checks in their order.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/PageWindow.h"
#include "collect/CollDataDlg.h"
#include "collect/EditCmdDlg.h"
#include "collect_support.h"
#include "params/DtuParams.h"
#include "platform/FixedText.h"

namespace {

// A refused number names its field and range; the text stays as typed.
const QString kBadAddress = QStringLiteral("设备地址应为整数0~255");
const QString kBadRegister = QStringLiteral("寄存器地址应为整数0~65535");
const QString kBadCount = QStringLiteral("寄存器数量应为整数1~65535");
// In hex, 32 digits pass, 33 fail on format and 34 fail on length. In string mode, 16 characters
// pass, Chinese ones included, and 17 fail on length.
const QString kBadFormat = QStringLiteral("前导码格式错误");
const QString kTooLong = QStringLiteral("前导码长度越限");
const QString kNoAddress = QStringLiteral("设备地址不能为空");
const QString kNoRegister = QStringLiteral("寄存器地址不能为空");

// Indices in the format list, whose item texts controlsInOneRowInTabOrder checks. The stored
// preamble type is the reverse: "1" for hex and "0" for string.
constexpr int kHex = 0;
constexpr int kString = 1;

// What an editor showed and did, recorded by the handler while it was open.
struct EditorRun {
    QStringList messages;
    QString deviceAddress, registerAddress, registerCount, preamble;
    // Both indices start at -2, which is neither a list index nor the -1 of an empty list. A run
    // whose editor never recorded its controls is therefore told apart.
    int functionIndex = -2, formatIndex = -2;
};

// Takes a snapshot of the editor's controls while it is still open. After RunEditor returns, the
// dialog has been accepted or cancelled.
EditorRun Record(QDialog& editor) {
    EditorRun run;
    run.deviceAddress = EditorEdit(editor, command_editor::kDeviceAddress).text();
    run.registerAddress = EditorEdit(editor, command_editor::kRegisterAddress).text();
    run.registerCount = EditorEdit(editor, command_editor::kRegisterCount).text();
    run.preamble = EditorEdit(editor, command_editor::kPreamble).text();
    run.functionIndex = EditorList(editor, command_editor::kFunctionCode).currentIndex();
    run.formatIndex = EditorList(editor, command_editor::kFormat).currentIndex();
    return run;
}

// Opens the editor through the page's button and runs `steps` in it; the
// editor is cancelled afterwards if it is still open.
EditorRun RunEditor(PageFixture& f, int button, const std::function<void(QDialog&, EditorRun&)>& steps) {
    // run is captured by reference and filled by steps inside the editor's modal loop. After the
    // click returns, its messages are replaced by every box the driver saw, including those raised
    // while the editor opened.
    EditorRun run;
    ModalDriver driver;
    driver.QueueEditor([&](QDialog& editor) {
        steps(editor, run);
        // Steps that did not close the editor get it cancelled with Escape, so that f.Click can
        // return.
        if (editor.isVisible()) PressEscape(editor);
    });
    f.Click(button);
    run.messages = driver.messages;
    // When the editor did not open exactly once, or the driver gave up waiting, a marker message
    // is added. The message comparison then fails instead of passing on an empty run.
    if (driver.editorsSeen != 1 || driver.timedOut) run.messages << QStringLiteral("(editor not run)");
    return run;
}

// The editor as it opens for adding, with the messages of its opening.
EditorRun OpenForAdd(PageFixture& f) {
    return RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun& run) { run = Record(editor); });
}

// Fills table entries 0, 1, … with the given addresses and fixed other fields, sets the count, and
// then has the page rebuild its list from the table.
void LoadRows(PageFixture& f, std::initializer_list<const char*> addresses) {
    int i = 0;
    for (const char* address : addresses) SetCommand(i++, address, "03", "0", "1", "", "1");
    g_params.collectCount = static_cast<int8_t>(i);
    f.page->LoadCollectPage();
}

}  // namespace

class CollectEditorTest : public QObject {
    Q_OBJECT
private slots:
    // The page and editor read and store g_params directly, so every test starts from an emptied
    // table.
    void init() { ClearParams(g_params); }

    void controlsInOneRowInTabOrder() {
        PageFixture f;
        RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun&) {
            QCOMPARE(editor.windowTitle(), "命令编辑");
            QVERIFY(!(editor.windowFlags() & Qt::WindowContextHelpButtonHint));
            QVERIFY(editor.windowFlags() & Qt::WindowCloseButtonHint);
            const int order[] = {command_editor::kDeviceAddress,
                                 command_editor::kFunctionCode,
                                 command_editor::kRegisterAddress,
                                 command_editor::kRegisterCount,
                                 command_editor::kPreamble,
                                 command_editor::kFormat,
                                 command_editor::kOk};
            const char* labels[] = {"设备地址", "功能码", "寄存器地址", "寄存器数量", "前导码", "前导码格式"};
            // Controls are found by the object name "ctl" followed by their id.
            QWidget* first = editor.findChild<QWidget*>(QStringLiteral("ctl%1").arg(order[0]));
            // The first control of the tab order must hold focus when the editor opens.
            QCOMPARE(QApplication::focusWidget(), first);
            QWidget* w = first;
            // Walks the focus chain from the first control, skipping widgets without Tab focus,
            // and expects the ids in this order. The six labelled controls must also share the
            // first one's vertical position, i.e. one row. The OK button is checked for its name
            // only.
            for (size_t i = 0; i < std::size(order); ++i) {
                const QString name = QStringLiteral("ctl%1").arg(order[i]);
                QCOMPARE(w->objectName(), name);
                if (i < std::size(labels)) {
                    QCOMPARE(w->accessibleName(), QString::fromUtf8(labels[i]));
                    if (i > 0) QCOMPARE(w->y(), first->y());
                }
                do w = w->nextInFocusChain();
                while (!(w->focusPolicy() & Qt::TabFocus));
            }
            QCOMPARE(EditorEdit(editor, command_editor::kDeviceAddress).alignment() & Qt::AlignHCenter,
                     Qt::AlignHCenter);
            auto* ok = editor.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(command_editor::kOk));
            QVERIFY(ok->isDefault());
            QCOMPARE(ok->text(), "确定");
            // Only two function codes are offered. The modify cases show "01" at index 0 and "03"
            // at index 1.
            QCOMPARE(EditorList(editor, command_editor::kFunctionCode).count(), 2);
            QCOMPARE(EditorList(editor, command_editor::kFormat).itemText(0), "十六进制");
            QCOMPARE(EditorList(editor, command_editor::kFormat).itemText(1), "字符串");
        });
    }

    // The proposal is one more than the last row's address read as a leading number: "007" gives
    // 8, "12x" gives 13, and text with no leading number gives 1. After 255 the proposal is 256,
    // which the live check refuses as the editor opens.
    void addOpensWithTheProposal_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("empty list") << QStringList{} << QStringList{} << "1";
        QTest::newRow("after 7") << QStringList{"3", "7"} << QStringList{} << "8";
        QTest::newRow("after 007") << QStringList{"007"} << QStringList{} << "8";
        QTest::newRow("after 254") << QStringList{"254"} << QStringList{} << "255";
        QTest::newRow("after 255: too big") << QStringList{"255"} << QStringList{kBadAddress} << "256";
        QTest::newRow("after text") << QStringList{"ab"} << QStringList{} << "1";
        QTest::newRow("after 12x") << QStringList{"12x"} << QStringList{} << "13";
    }
    void addOpensWithTheProposal() {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, messages);
        QFETCH(QString, proposal);
        PageFixture f;
        std::vector<std::string> texts;
        for (const QString& a : addresses) texts.push_back(a.toStdString());
        // texts holds the converted strings, so the pointers passed to SetCommand point at storage
        // that is alive during each call.
        for (size_t i = 0; i < texts.size(); ++i)
            SetCommand(int(i), texts[i].c_str(), "03", "0", "1", "", "1");
        g_params.collectCount = static_cast<int8_t>(texts.size());
        f.page->LoadCollectPage();
        const EditorRun run = OpenForAdd(f);
        QCOMPARE(run.messages, messages);
        QCOMPARE(run.deviceAddress, proposal);
        // A new command opens with function index 1, hex format, register 0, count 1 and an empty
        // preamble, whatever the list holds.
        QCOMPARE(run.functionIndex, 1);
        QCOMPARE(run.formatIndex, kHex);
        QCOMPARE(run.registerAddress, "0");
        QCOMPARE(run.registerCount, "1");
        QCOMPARE(run.preamble, "");
    }

    // An address passes with up to three digits within 0 to 255, so "007" passes while "0001", a
    // sign, a space, letters or Chinese are refused. An empty address or register is not refused
    // while typing, but an empty count is. Counts run 1 to 65535, and "00000" is refused. In every
    // row the refused text stays in the edit as typed.
    void numbersAreCheckedWhileTyped_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        const int address = command_editor::kDeviceAddress, reg = command_editor::kRegisterAddress,
                  count = command_editor::kRegisterCount;
        QTest::newRow("address 0") << address << "0"
                                   << "0" << false;
        QTest::newRow("address 007") << address << "007"
                                     << "007" << false;
        QTest::newRow("address 255") << address << "255"
                                     << "255" << false;
        QTest::newRow("address 256") << address << "256"
                                     << "256" << true;
        QTest::newRow("address 1a") << address << "1a"
                                    << "1a" << true;
        QTest::newRow("address -1") << address << "-1"
                                    << "-1" << true;
        QTest::newRow("address blank") << address << " 1"
                                       << " 1" << true;
        QTest::newRow("address 0001") << address << "0001"
                                      << "0001" << true;
        QTest::newRow("address empty") << address << ""
                                       << "" << false;
        QTest::newRow("address chinese") << address << "一"
                                         << "一" << true;
        QTest::newRow("register 0") << reg << "0"
                                    << "0" << false;
        QTest::newRow("register 65535") << reg << "65535"
                                        << "65535" << false;
        QTest::newRow("register 65536") << reg << "65536"
                                        << "65536" << true;
        QTest::newRow("register 123456") << reg << "123456"
                                         << "123456" << true;
        QTest::newRow("register empty") << reg << ""
                                        << "" << false;
        QTest::newRow("count 1") << count << "1"
                                 << "1" << false;
        QTest::newRow("count 0") << count << "0"
                                 << "0" << true;
        QTest::newRow("count 00000") << count << "00000"
                                     << "00000" << true;
        QTest::newRow("count empty") << count << ""
                                     << "" << true;
        QTest::newRow("count 65535") << count << "65535"
                                     << "65535" << false;
        QTest::newRow("count 65536") << count << "65536"
                                     << "65536" << true;
        QTest::newRow("count +5") << count << "+5"
                                  << "+5" << true;
    }
    void numbersAreCheckedWhileTyped() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        PageFixture f;
        const EditorRun run = RunEditor(f, collect_page::kAdd, [&](QDialog& editor, EditorRun& r) {
            // setText alone must raise the live check's message, so no key events are needed for
            // these cases.
            EditorEdit(editor, edit).setText(typed);
            r = Record(editor);
        });
        const QString value = edit == command_editor::kDeviceAddress     ? run.deviceAddress
                              : edit == command_editor::kRegisterAddress ? run.registerAddress
                                                                         : run.registerCount;
        const QString message = edit == command_editor::kDeviceAddress     ? kBadAddress
                                : edit == command_editor::kRegisterAddress ? kBadRegister
                                                                           : kBadCount;
        QCOMPARE(value, shown);
        QCOMPARE(run.messages, refused ? QStringList{message} : QStringList{});
    }

    void typingIsCheckedAtEveryKey() {
        PageFixture f;
        const EditorRun run = RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun& r) {
            QLineEdit& address = EditorEdit(editor, command_editor::kDeviceAddress);
            address.selectAll();
            // selectAll makes "25" replace the proposal of 1. Neither "2" nor "25" raises
            // anything; the single message appears only when "6" makes 256.
            QTest::keyClicks(&address, "25");
            QTest::keyClicks(&address, "6");
            r = Record(editor);
        });
        QCOMPARE(run.messages, QStringList{kBadAddress});
        QCOMPARE(run.deviceAddress, "256");
    }

    // OK checks the preamble format first, then its length, then the address, then the register
    // address. The last two rows show that order when several fields are wrong at once.
    void okChecksInOrder_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("preamble");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("registerAddress");
        QTest::addColumn<QString>("message");  // empty: accepted
        const QString ok;
        QTest::newRow("hex 0a0B") << kHex << "0a0B"
                                  << "1"
                                  << "0" << ok;
        QTest::newRow("hex empty") << kHex << ""
                                   << "1"
                                   << "0" << ok;
        QTest::newRow("hex odd") << kHex << "ABC"
                                 << "1"
                                 << "0" << kBadFormat;
        QTest::newRow("hex 32 digits") << kHex << QString(32, 'F') << "1"
                                       << "0" << ok;
        QTest::newRow("hex 33 digits") << kHex << QString(33, 'F') << "1"
                                       << "0" << kBadFormat;
        QTest::newRow("hex 34 digits") << kHex << QString(34, 'F') << "1"
                                       << "0" << kTooLong;
        QTest::newRow("hex GG") << kHex << "GG"
                                << "1"
                                << "0" << kBadFormat;
        QTest::newRow("hex chinese") << kHex << "中文"
                                     << "1"
                                     << "0" << kBadFormat;
        QTest::newRow("string empty") << kString << ""
                                      << "1"
                                      << "0" << ok;
        QTest::newRow("string 16") << kString << QString(16, 'x') << "1"
                                   << "0" << ok;
        QTest::newRow("string 16 chinese") << kString << QString(16, QChar(0x4E2D)) << "1"
                                           << "0" << ok;
        QTest::newRow("string 17") << kString << QString(17, 'x') << "1"
                                   << "0" << kTooLong;
        QTest::newRow("empty address") << kString << ""
                                       << ""
                                       << "0" << kNoAddress;
        QTest::newRow("empty register address") << kString << ""
                                                << "1"
                                                << "" << kNoRegister;
        QTest::newRow("preamble before address") << kHex << "ABC"
                                                 << ""
                                                 << "" << kBadFormat;
        QTest::newRow("address before register") << kHex << ""
                                                 << ""
                                                 << "" << kNoAddress;
    }
    void okChecksInOrder() {
        QFETCH(int, format);
        QFETCH(QString, preamble);
        QFETCH(QString, address);
        QFETCH(QString, registerAddress);
        QFETCH(QString, message);
        PageFixture f;
        const EditorRun run = RunEditor(f, collect_page::kAdd, [&](QDialog& editor, EditorRun&) {
            ChooseItem(EditorList(editor, command_editor::kFormat), format);
            EditorEdit(editor, command_editor::kPreamble).setText(preamble);
            EditorEdit(editor, command_editor::kDeviceAddress).setText(address);
            EditorEdit(editor, command_editor::kRegisterAddress).setText(registerAddress);
            EditorEdit(editor, command_editor::kRegisterCount).setText("20");
            PressOk(editor);
            // Only an accepted OK closes the editor. A refused one leaves it open, and RunEditor
            // then cancels it.
            QCOMPARE(editor.isVisible(), !message.isEmpty());
        });
        // Entry 0 is checked only for accepted input. On refusal the test asserts just that the
        // count stayed 0 and the list is empty.
        const CollectCmd& cmd = g_params.collectCmds[0];
        if (message.isEmpty()) {
            QCOMPARE(run.messages, QStringList{});
            QCOMPARE(f.List().rowCount(), 1);
            QCOMPARE(CommandCount(), 1);
            QCOMPARE(Field(cmd.deviceAddress), address);
            QCOMPARE(Field(cmd.functionCode), "03");
            QCOMPARE(Field(cmd.registerAddress), registerAddress);
            QCOMPARE(Field(cmd.registerCount), "20");
            QCOMPARE(Field(cmd.preamble), preamble);
            // The stored type is the reverse of the list index: hex is stored as "1" and string as
            // "0".
            QCOMPARE(Field(cmd.preambleType), format == kHex ? "1" : "0");
        } else {
            QCOMPARE(run.messages, QStringList{message});
            QCOMPARE(f.List().rowCount(), 0);
            QCOMPARE(CommandCount(), 0);
        }
    }

    // A number left out of range is refused again at OK, before anything is
    // stored, and stays for the user to correct.
    void aNumberLeftOutOfRangeIsRefusedAtOk() {
        PageFixture f;
        bool openAfterOk = false;
        QString keptText;
        const EditorRun run = RunEditor(f, collect_page::kAdd, [&](QDialog& editor, EditorRun&) {
            EditorEdit(editor, command_editor::kRegisterCount).setText("70000");
            PressOk(editor);
            openAfterOk = editor.isVisible();
            keptText = EditorEdit(editor, command_editor::kRegisterCount).text();
            EditorEdit(editor, command_editor::kRegisterCount).setText("7000");
            PressOk(editor);
        });
        QVERIFY(openAfterOk);
        QCOMPARE(keptText, "70000");
        // The first message comes from the live check when 70000 is set, the second from OK. The
        // corrected 7000 is then accepted and stored in entry 0.
        QCOMPARE(run.messages, (QStringList{kBadCount, kBadCount}));
        QCOMPARE(CommandCount(), 1);
        QCOMPARE(Field(g_params.collectCmds[0].registerCount), "7000");
    }

    // A refusal keeps what the steps before it stored, in the entry behind the list.
    void refusedOkKeepsTheFieldsStoredBeforeIt() {
        PageFixture f;
        LoadRows(f, {"1"});
        RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun&) {
            // The address and function are valid but the register address is empty. OK is refused
            // after the first two were already written into entry 1, the next free entry after the
            // single loaded row.
            FillEditor(editor, {.deviceAddress = "42", .functionIndex = 0, .registerAddress = ""});
            PressOk(editor);
        });
        // The count still says 1, so the partly written entry 1 is not part of the list even
        // though its fields hold the new values.
        QCOMPARE(CommandCount(), 1);
        QCOMPARE(Field(g_params.collectCmds[1].deviceAddress), "42");
        QCOMPARE(Field(g_params.collectCmds[1].functionCode), "01");
        QCOMPARE(Field(g_params.collectCmds[1].registerCount), "");
    }

    // Switching the format converts the preamble between text and its upper-case hex digits
    // through GBK: "A" and "41", "中文" and "D6D0CEC4". Hex may be typed in lower case. Converting
    // to a string stops at the first zero byte, so "00" gives an empty text and "410042" gives
    // "A". Non-hex "XY" also gives an empty text.
    void formatSwitch_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("A to hex") << kString << "A"
                                  << "41";
        QTest::newRow("41 to string") << kHex << "41"
                                      << "A";
        QTest::newRow("lower case hex") << kHex << "6a6B"
                                        << "jk";
        // The expected text is built from two raw bytes with PageWindow::FieldText, length 2.
        QTest::newRow("ABC to string") << kHex << "ABC" << PageWindow::FieldText("\xAB\x0C", 2);
        QTest::newRow("XY to string") << kHex << "XY"
                                      << "";
        QTest::newRow("00 to string") << kHex << "00"
                                      << "";
        QTest::newRow("zero byte ends the text") << kHex << "410042"
                                                 << "A";
        QTest::newRow("empty to hex") << kString << ""
                                      << "";
        QTest::newRow("empty to string") << kHex << ""
                                         << "";
        QTest::newRow("chinese to hex") << kString << "中文"
                                        << "D6D0CEC4";
        QTest::newRow("chinese from hex") << kHex << "d6d0cec4"
                                          << "中文";
        // Texts far beyond the preamble's limits convert as far as the bound.
        QTest::newRow("long text to hex")
            << kString << QString(200, 'A') << QString::fromLatin1(QByteArray(127, 'A').toHex().toUpper());
        QTest::newRow("long chinese text to hex")
            << kString << QString(100, QChar(0x4E2D)) << QString("D6D0").repeated(63);
        // 150 hex pairs give 127 'A's, and an odd trailing digit beyond the bound changes nothing.
        QTest::newRow("long hex to string") << kHex << QString("41").repeated(150) << QString(127, 'A');
        QTest::newRow("long odd hex to string")
            << kHex << QString("41").repeated(150) + "4" << QString(127, 'A');
    }
    void formatSwitch() {
        QFETCH(int, from);
        QFETCH(QString, before);
        QFETCH(QString, after);
        PageFixture f;
        RunEditor(f, collect_page::kAdd, [&](QDialog& editor, EditorRun&) {
            QComboBox& format = EditorList(editor, command_editor::kFormat);
            QLineEdit& preamble = EditorEdit(editor, command_editor::kPreamble);
            ChooseItem(format, from);
            preamble.setText(before);
            // Choosing the format already in effect changes nothing.
            format.setFocus();
            // Emitting activated with the index already chosen, after moving focus to the list as
            // a user's choice would, must leave the preamble exactly as it was.
            emit format.activated(from);
            QCOMPARE(preamble.text(), before);
            ChooseItem(format, 1 - from);
            QCOMPARE(preamble.text(), after);
        });
    }

    void formatSwitchBothWays() {
        PageFixture f;
        QStringList shown;
        RunEditor(f, collect_page::kAdd, [&](QDialog& editor, EditorRun&) {
            ChooseItem(EditorList(editor, command_editor::kFormat), kString);
            EditorEdit(editor, command_editor::kPreamble).setText("A中");
            ChooseItem(EditorList(editor, command_editor::kFormat), kHex);
            shown << EditorEdit(editor, command_editor::kPreamble).text();
            ChooseItem(EditorList(editor, command_editor::kFormat), kString);
            shown << EditorEdit(editor, command_editor::kPreamble).text();
        });
        // A round trip: "A中" becomes "41D6D0" and converts back to "A中".
        QCOMPARE(shown, (QStringList{"41D6D0", "A中"}));
    }

    void overlongConvertedTextIsReportedAtOk() {
        PageFixture f;
        const EditorRun run = RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun&) {
            ChooseItem(EditorList(editor, command_editor::kFormat), kString);
            // Seventeen characters convert to 34 hex digits, so OK refuses them as too long, not
            // as badly formatted.
            EditorEdit(editor, command_editor::kPreamble).setText(QString(17, 'A'));
            ChooseItem(EditorList(editor, command_editor::kFormat), kHex);
            PressOk(editor);
        });
        QCOMPARE(run.messages, QStringList{kTooLong});
        QCOMPARE(CommandCount(), 0);
    }

    // A stored "04" opens at index 0 and is written back as "01". An empty type opens as string.
    // OK without changes writes the editor's values back into the entry.
    void modifyOpensWithTheStoredCommand_data() {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("functionIndex");
        QTest::addColumn<int>("formatIndex");
        QTest::addColumn<QString>("storedFunction");
        QTest::newRow("03, hex") << QByteArray("03") << QByteArray("1") << 1 << kHex << "03";
        QTest::newRow("01, string") << QByteArray("01") << QByteArray("0") << 0 << kString << "01";
        QTest::newRow("04 opens as 01") << QByteArray("04") << QByteArray("0") << 0 << kString << "01";
        QTest::newRow("no type opens as string")
            << QByteArray("03") << QByteArray("") << 1 << kString << "03";
    }
    void modifyOpensWithTheStoredCommand() {
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, type);
        QFETCH(int, functionIndex);
        QFETCH(int, formatIndex);
        QFETCH(QString, storedFunction);
        PageFixture f;
        LoadRows(f, {"1", "2"});
        // Entry 1 is changed after the page was loaded, so the list row still shows "2". The
        // editor's values must therefore come from the table entry, not from the list.
        SetCommand(1, "007", function.constData(), "100", "5", "AB", type.constData());
        f.Select({1});
        const EditorRun run = RunEditor(f, collect_page::kModify, [](QDialog& editor, EditorRun& r) {
            r = Record(editor);
            PressOk(editor);
        });
        QCOMPARE(run.messages, QStringList{});
        QCOMPARE(run.deviceAddress, "007");
        QCOMPARE(run.registerAddress, "100");
        QCOMPARE(run.registerCount, "5");
        QCOMPARE(run.preamble, "AB");
        QCOMPARE(run.functionIndex, functionIndex);
        QCOMPARE(run.formatIndex, formatIndex);
        const CollectCmd& cmd = g_params.collectCmds[1];
        QCOMPARE(Field(cmd.deviceAddress), "007");
        QCOMPARE(Field(cmd.functionCode), storedFunction);
        QCOMPARE(Field(cmd.preambleType), formatIndex == kHex ? "1" : "0");
        // After OK the list row shows the function code that was stored.
        QCOMPARE(f.List().item(1, 2)->text(), storedFunction);
    }

    void modifyReportsStoredValuesOutOfRange() {
        PageFixture f;
        LoadRows(f, {"1"});
        // A stored address of 300, a register of 70000 and an empty count each raise their own
        // message as the editor opens, in field order. The values are shown unchanged.
        SetCommand(0, "300", "03", "70000", "", "", "1");
        f.Select({0});
        const EditorRun run =
            RunEditor(f, collect_page::kModify, [](QDialog& editor, EditorRun& r) { r = Record(editor); });
        QCOMPARE(run.messages, (QStringList{kBadAddress, kBadRegister, kBadCount}));
        QCOMPARE(run.deviceAddress, "300");
        QCOMPARE(run.registerAddress, "70000");
        QCOMPARE(run.registerCount, "");
        // Cancelled: the table keeps what it held.
        QCOMPARE(Field(g_params.collectCmds[0].deviceAddress), "300");
    }

    void escapeAndTheCloseBoxCancel() {
        PageFixture f;
        LoadRows(f, {"1"});
        SetCommand(0, "1", "03", "0", "1", "", "1");
        f.Select({0});
        bool acceptedAfterEscape = true;
        RunEditor(f, collect_page::kModify, [&](QDialog& editor, EditorRun&) {
            EditorEdit(editor, command_editor::kDeviceAddress).setText("9");
            PressEscape(editor);
            // Counts as accepted if the result is Accepted or the dialog is still showing. Escape
            // must produce neither.
            acceptedAfterEscape = editor.result() == QDialog::Accepted || editor.isVisible();
        });
        QVERIFY(!acceptedAfterEscape);
        QCOMPARE(Field(g_params.collectCmds[0].deviceAddress), "1");

        f.Select({0});
        bool acceptedAfterClose = true;
        RunEditor(f, collect_page::kModify, [&](QDialog& editor, EditorRun&) {
            EditorEdit(editor, command_editor::kDeviceAddress).setText("9");
            // close() acts like the close box in the title bar, which must also cancel without
            // storing the typed 9.
            editor.close();
            acceptedAfterClose = editor.result() == QDialog::Accepted || editor.isVisible();
        });
        QVERIFY(!acceptedAfterClose);
        QCOMPARE(Field(g_params.collectCmds[0].deviceAddress), "1");
        QCOMPARE(f.Column(1), QStringList{"1"});
    }

    void enterPressesOk() {
        PageFixture f;
        RunEditor(f, collect_page::kAdd, [](QDialog& editor, EditorRun&) {
            QLineEdit& count = EditorEdit(editor, command_editor::kRegisterCount);
            count.setFocus();
            count.setText("8");
            // Return in a line edit presses the default button, which controlsInOneRowInTabOrder
            // shows is OK. The proposal and the opening defaults supply the other fields.
            QTest::keyClick(&count, Qt::Key_Return);
        });
        QCOMPARE(CommandCount(), 1);
        QCOMPARE(Field(g_params.collectCmds[0].registerCount), "8");
    }
};

QTEST_MAIN(CollectEditorTest)
#include "collect_editor_test.moc"
