#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "app/LogPane.h"

class LogPaneTest : public QObject {
    Q_OBJECT
private slots:
    void LineBreaksBecomeLines_data();
    void LineBreaksBecomeLines();
    void AppendsAtTheEndWhereverTheCaretIs();
    void ClearStartsAtTheTop();
    void FollowsNewText();
};

void LogPaneTest::LineBreaksBecomeLines_data() {
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("shown");
    // As the device logs: LogText sends the text, then "\r\n" in a second call;
    // LogLine sends one piece that ends in "\r\n".
    QTest::newRow("text then line end") << QStringList{"打开成功", "\r\n"} << QStringLiteral("打开成功\n");
    QTest::newRow("line with its end")
        << QStringList{"CMD->AT$UART?\r\n"} << QStringLiteral("CMD->AT$UART?\n");
    QTest::newRow("reply with its own line end")
        << QStringList{"ACK->OK\r\n\r\n"} << QStringLiteral("ACK->OK\n\n");
    QTest::newRow("lone CR or LF") << QStringList{"a\rb\nc"} << QStringLiteral("a\nb\nc");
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
    edit.moveCursor(QTextCursor::Start);
    pane.Append(QStringLiteral("second\r\n"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("first\nsecond\n"));
    QVERIFY2(!edit.document()->isUndoAvailable(), "the pane keeps no undo history");
}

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

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
