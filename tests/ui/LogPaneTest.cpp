/*
 * Tests LogPane, which writes into a QPlainTextEdit that each test creates on its own stack. The
 * tests call Append, Clear, SetShowTime, SaveTo and CreateContextMenu, then check the edit's plain
 * text, its scroll bar and selection, the clipboard, the files written and the "[UI] LOGTIME"
 * setting. Menu items are looked up by their text with Item. Dialogs opened by "保存日志..." are
 * answered by ModalWatcher, and SaveAnswers adds the answer for the replace question. Tests that
 * read or write settings hold a TestSettings, which cleanup drops after each test function.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/LogPane.h"
#include "device/Settings.h"
#include "tests/support/FullFileSystem.h"
#include "tests/ui/ModalWatcher.h"
#include "tests/ui/TestSettings.h"

namespace {

// The item of `menu` whose text is `text`, or nullptr.
QAction* Item(const QMenu& menu, const QString& text) {
    // A linear search on the exact text, so a mnemonic "&" must be part of `text`; the first
    // matching item wins.
    for (QAction* item : menu.actions())
        if (item->text() == text) return item;
    return nullptr;
}

// When the file cannot be opened the result is an empty array, so a missing file compares equal to
// an empty one.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers "保存日志..." as a user would: the file dialog with `path`, "Yes"
// to its question whether to replace a file, and any other box with Escape.
// Leaves each dialog's own modal loop before answering it.
ModalWatcher SaveAnswers(const QString& path) {
    return ModalWatcher([choose = ModalWatcher::ChooseFile(path)](QWidget* dialog) {
        // The file dialog asks whether to replace inside its accept(): from the
        // watcher's own poll that box would never be answered.
        QTimer::singleShot(0, dialog, [choose, dialog] {
            // qobject_cast gives nullptr for any dialog that is not a QMessageBox, so box is null
            // for the file dialog and the else-if checks box before asking for its button.
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (qobject_cast<QFileDialog*>(dialog)) {
                choose(dialog);
            } else if (box && box->button(QMessageBox::Yes)) {
                box->button(QMessageBox::Yes)->click();
            } else {
                // The failure box has no Yes button, and Escape closes it so the save call can
                // return.
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
    });
}

}  // namespace

class LogPaneTest : public QObject {
    Q_OBJECT
private slots:
    // Only settings needs releasing, because each test builds its edit and pane as locals.
    void cleanup() { settings.reset(); }
    void LineBreaksBecomeLines_data();
    void LineBreaksBecomeLines();
    void AppendsAtTheEndWhereverTheCaretIs();
    void ClearStartsAtTheTop();
    void FollowsNewText();
    void SelectionStaysWhileLinesArriveAndCopies();
    void ContextMenuOffersCopySaveAndTime();
    void SaveThroughTheDialogWritesUtf8();
    void FailedSaveSaysWhyAndKeepsTheFile();
    void SaveOntoAFullDiskKeepsTheOldFileAndSaysWhyInABox();
    void TimePrefixesEachLineWithText_data();
    void TimePrefixesEachLineWithText();
    void TimeSettingIsRemembered();

private:
    std::unique_ptr<TestSettings> settings;
};

void LogPaneTest::LineBreaksBecomeLines_data() {
    // Each row gives the pieces passed one by one to Append and the plain text the edit must then
    // hold, with "\n" as its only line break.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("shown");
    // As the device logs: LogText sends the text, then "\r\n" in a second call;
    // LogLine sends one piece that ends in "\r\n".
    QTest::newRow("text then line end") << QStringList{"打开成功", "\r\n"} << QStringLiteral("打开成功\n");
    QTest::newRow("line with its end")
        << QStringList{"CMD->AT$UART?\r\n"} << QStringLiteral("CMD->AT$UART?\n");
    QTest::newRow("reply with its own line end")
        << QStringList{"ACK->OK\r\n\r\n"} << QStringLiteral("ACK->OK\n\n");
    // CR and LF each count as a break when they stand alone, and only the pair CRLF counts once:
    // "a\rb\nc" gives three lines.
    QTest::newRow("lone CR or LF") << QStringList{"a\rb\nc"} << QStringLiteral("a\nb\nc");
    // Pieces without a break stay on one line: "a", "b", "\r\n", "c" gives "ab\nc".
    QTest::newRow("pieces join on one line") << QStringList{"a", "b", "\r\n", "c"} << QStringLiteral("ab\nc");
}

void LogPaneTest::LineBreaksBecomeLines() {
    QFETCH(QStringList, pieces);
    QFETCH(QString, shown);
    QPlainTextEdit edit;
    LogPane pane(&edit);
    for (const QString& piece : pieces) pane.Append(piece);
    QCOMPARE(edit.toPlainText(), shown);
}

void LogPaneTest::AppendsAtTheEndWhereverTheCaretIs() {
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("first\r\n"));
    // The caret is moved to the start, but Append must still insert at the end of the text.
    edit.moveCursor(QTextCursor::Start);
    pane.Append(QStringLiteral("second\r\n"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("first\nsecond\n"));
    QVERIFY2(!edit.document()->isUndoAvailable(), "the pane keeps no undo history");
}

// After Clear the next append starts on the first line, with no empty line left over from the old
// text.
void LogPaneTest::ClearStartsAtTheTop() {
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("old\r\nlines\r\n"));
    pane.Clear();
    QCOMPARE(edit.toPlainText(), QString());
    pane.Append(QStringLiteral("new\r\n"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("new\n"));
}

void LogPaneTest::FollowsNewText() {
    QPlainTextEdit edit;
    // The edit is sized and shown so that 200 lines overflow it and the scroll bar gets a range.
    // The test scrolls to the top and then appends, and the bar must then be back at its maximum.
    edit.resize(300, 100);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    LogPane pane(&edit);
    for (int i = 0; i < 200; ++i) pane.Append(QStringLiteral("line %1\r\n").arg(i));
    edit.verticalScrollBar()->setValue(0);
    pane.Append(QStringLiteral("last\r\n"));
    QVERIFY2(edit.verticalScrollBar()->maximum() > 0, "the text is taller than the pane");
    QCOMPARE(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
}

void LogPaneTest::SelectionStaysWhileLinesArriveAndCopies() {
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("CMD->AT$APN?\r\nACK->+APN:cmnet\r\n"));
    QTextCursor selection(edit.document());
    // Positions 5 to 12 skip the 5 characters "CMD->" and take the 7 characters "AT$APN?". The
    // following Append must leave this selection in place.
    selection.setPosition(5);
    selection.setPosition(12, QTextCursor::KeepAnchor);
    edit.setTextCursor(selection);
    pane.Append(QStringLiteral("CMD->AT$VERSION?\r\n"));
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("AT$APN?"));
    edit.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AT$APN?"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("CMD->AT$APN?\nACK->+APN:cmnet\nCMD->AT$VERSION?\n"));
}

void LogPaneTest::ContextMenuOffersCopySaveAndTime() {
    // LOGTIME=1 in [UI] should make the time item checked when the menu is built.
    settings = std::make_unique<TestSettings>("[UI]\r\nLOGTIME=1\r\n");
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("line\r\n"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(pane.CreateContextMenu());
    QStringList texts;
    for (const QAction* item : menu->actions()) texts << item->text();
    // The copy item is matched by a pattern because its text is either Qt's "&Copy" or the
    // translated text, and exactly one such item must be present.
    QVERIFY2(texts.filter(QRegularExpression(QStringLiteral("^(&Copy|复制)"))).size() == 1,
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(Item(*menu, QStringLiteral("保存日志...")), qPrintable(texts.join(QLatin1Char('|'))));
    QAction* time = Item(*menu, QStringLiteral("显示时间"));
    QVERIFY2(time && time->isCheckable() && time->isChecked(), "the time item shows the setting");
}

void LogPaneTest::SaveThroughTheDialogWritesUtf8() {
    settings = std::make_unique<TestSettings>("");
    QTemporaryDir folder;
    // The file name is not ASCII, and the expected bytes are UTF-8 with LF line ends: the CR of
    // each "\r\n" does not reach the file.
    const QString path = folder.filePath(QStringLiteral("日志.txt"));
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("串口:/dev/ttyUSB0, 波特率:9600, 打开成功\r\nCMD->AT$APN?\r\n"));
    ModalWatcher watcher(ModalWatcher::ChooseFile(path));
    const std::unique_ptr<QMenu> menu(pane.CreateContextMenu());
    Item(*menu, QStringLiteral("保存日志..."))->trigger();
    // Exactly one dialog, the file dialog titled "保存日志", may appear on a successful save.
    QCOMPARE(watcher.Titles(), QStringList{QStringLiteral("保存日志")});
    QCOMPARE(FileBytes(path),
             QStringLiteral("串口:/dev/ttyUSB0, 波特率:9600, 打开成功\nCMD->AT$APN?\n").toUtf8());
    // The pane says where the log went, after what was saved.
    QVERIFY2(edit.toPlainText().endsWith(QStringLiteral("CMD->AT$APN?\n日志已保存到%1\n").arg(path)),
             qPrintable(edit.toPlainText()));
}

// "保存日志..." onto a full file system, over an old log and as a new file:
// the old file stays whole, no empty file is left, and a message box and the
// pane say which file and why.
void LogPaneTest::SaveOntoAFullDiskKeepsTheOldFileAndSaysWhyInABox() {
    // The old file is written while the tmpfs still has room. Fill then uses up the rest, so the
    // old file exists with its bytes and no new data fits.
    settings = std::make_unique<TestSettings>("");
    QTemporaryDir folder;
    const QString mountPoint = folder.filePath(QStringLiteral("full"));
    const FullFileSystem disk(mountPoint.toStdString());
    if (!disk.Mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1); CI runs as root")
                             .arg(QString::fromStdString(disk.WhyNot()))));
    const QString old = mountPoint + QStringLiteral("/old.txt");
    const QByteArray oldBytes = "yesterday's log\n";
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oldBytes) == oldBytes.size());
    }
    disk.Fill();

    QPlainTextEdit edit;
    LogPane pane(&edit);
    // 200 copies of the line make the log larger than what the full disk can hold.
    pane.Append(QStringLiteral("CMD->AT$APN?\r\n").repeated(200));
    const struct {
        const char* name;
        QString path;
        bool existed;
    } cases[] = {
        {"replacing an old log", old, true},
        {"a new file", mountPoint + QStringLiteral("/new.txt"), false},
    };
    for (const auto& c : cases) {
        // A fresh watcher for each case, so Seen and Texts count only that case's dialogs.
        const ModalWatcher watcher = SaveAnswers(c.path);
        const std::unique_ptr<QMenu> menu(pane.CreateContextMenu());
        Item(*menu, QStringLiteral("保存日志..."))->trigger();
        // Waits up to 5 s until no modal dialog is left, including the failure box closed with
        // Escape.
        QVERIFY2(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000), c.name);

        // The file dialog, its question whether to replace the old file, the failure.
        QVERIFY2(watcher.Seen() == (c.existed ? 3 : 2), qPrintable(watcher.Titles().join('|')));
        const QStringList boxes = watcher.Texts().filter(QStringLiteral("日志保存失败"));
        QVERIFY2(boxes.size() == 1, qPrintable(QString(c.name) + ": " + watcher.Texts().join('|')));
        QVERIFY2(boxes.first().contains(c.path) && boxes.first().contains(QStringLiteral("磁盘空间不足")),
                 qPrintable(boxes.first()));
        QVERIFY2(
            edit.toPlainText().endsWith(QStringLiteral("错误:日志保存失败(%1: 磁盘空间不足)\n").arg(c.path)),
            qPrintable(edit.toPlainText().right(200)));
        // The new file must not be left behind, empty or otherwise, and the old one must still
        // exist.
        QVERIFY2(QFileInfo::exists(c.path) == c.existed, c.name);
    }
    // After both cases the old log still holds exactly its bytes.
    QCOMPARE(FileBytes(old), oldBytes);
}

// No TestSettings is needed here, because SaveTo is called directly with the folder's own path.
void LogPaneTest::FailedSaveSaysWhyAndKeepsTheFile() {
    QTemporaryDir folder;
    QPlainTextEdit edit;
    LogPane pane(&edit);
    pane.Append(QStringLiteral("line\r\n"));
    // A folder where the file should go cannot be replaced by it.
    QVERIFY(!pane.SaveTo(folder.path()));
    QVERIFY(QFileInfo(folder.path()).isDir());
    // The error line follows the log text that was there before, and it starts with the "日志保存失败("
    // prefix.
    QVERIFY2(edit.toPlainText().startsWith(QStringLiteral("line\n错误:日志保存失败(")),
             qPrintable(edit.toPlainText()));
}

void LogPaneTest::TimePrefixesEachLineWithText_data() {
    // Each row gives the pieces appended after the time is switched on and the lines expected
    // after "before", where an empty expected line must carry no stamp.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QStringList{"CMD->AT$UART?\r\n"} << QStringList{"CMD->AT$UART?"};
    QTest::newRow("text then its line end")
        << QStringList{"打开成功", "\r\n", "next\r\n"} << QStringList{"打开成功", "next"};
    // An empty line separates; it has nothing to time.
    QTest::newRow("line and empty line in one piece")
        << QStringList{"ACK->OK\r\n\r\n"} << QStringList{"ACK->OK", ""};
    // "\n\r\n" gives two empty lines, one from LF and one from CRLF. Together with the separate
    // "\r\n" that makes three empty lines between the two texts.
    QTest::newRow("empty lines between lines") << QStringList{"读取成功\r\n", "\r\n", "\n\r\n", "next\r\n"}
                                               << QStringList{"读取成功", "", "", "", "next"};
    // The leading CRLF gives an empty, unstamped line, and "CMD->" joined with "AT\r\n" gives one
    // stamped line.
    QTest::newRow("empty line, then a line in pieces")
        << QStringList{"\r\nCMD->", "AT\r\n"} << QStringList{"", "CMD->AT"};
}

void LogPaneTest::TimePrefixesEachLineWithText() {
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, lines);
    settings = std::make_unique<TestSettings>("");
    QPlainTextEdit edit;
    LogPane pane(&edit);
    // "before" is appended while the time is off, so it must stay without a stamp.
    pane.Append(QStringLiteral("before\r\n"));
    pane.SetShowTime(true);
    for (const QString& piece : pieces) pane.Append(piece);
    QStringList shown = edit.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(shown.takeFirst(), QStringLiteral("before"));
    // The text ends in "\n", so splitting it leaves one trailing empty element.
    QCOMPARE(shown.takeLast(), QString());
    QCOMPARE(shown.size(), lines.size());
    // A stamp is hours, minutes and seconds with two digits each, a dot, three digits of
    // milliseconds, and one space before the text.
    const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (.*)$"));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            QVERIFY2(shown[i].isEmpty(), qPrintable(shown[i]));
            continue;
        }
        const QRegularExpressionMatch match = stamp.match(shown[i]);
        QVERIFY2(match.hasMatch() && match.captured(1) == lines[i], qPrintable(shown[i]));
    }
}

void LogPaneTest::TimeSettingIsRemembered() {
    // LOGTIME=0 makes a new pane start with the time off.
    settings = std::make_unique<TestSettings>("[UI]\r\nLOGTIME=0\r\n");
    QPlainTextEdit edit;
    {
        LogPane pane(&edit);
        QVERIFY(!pane.ShowsTime());
        const std::unique_ptr<QMenu> menu(pane.CreateContextMenu());
        // Triggering the checkable item switches the time on and stores the choice in the settings
        // file.
        Item(*menu, QStringLiteral("显示时间"))->trigger();
        QVERIFY(pane.ShowsTime());
    }
    // The setting is read once the first pane is gone, and "1" must be stored.
    QCOMPARE(ReadSetting("UI", "LOGTIME", 8), std::string("1"));
    LogPane next(&edit);
    // A second pane on the same edit reads the stored "1" back.
    QVERIFY2(next.ShowsTime(), "a new pane starts with the time shown");
}

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
