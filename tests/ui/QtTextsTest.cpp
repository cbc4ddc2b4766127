// Qt's own texts in the window's language: the application object loads Qt's
// Chinese translations, so message boxes, the about box and the context menus
// of text views read 确定, 复制, 全选.
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/AboutDlg.h"
#include "app/VelquinApp.h"

namespace {

// A menu's item texts without their mnemonics ("复制(&C)" reads "复制(C)").
QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* item : menu.actions()) texts << item->text().remove(QLatin1Char('&'));
    return texts;
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void MessageBoxButtonReadsChinese() {
        QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void AboutBoxButtonReadsChinese() {
        CAboutDlg about(QString(), nullptr);
        const auto buttons = about.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("确定"));
    }

    void TextViewMenuReadsChinese() {
        QPlainTextEdit view(QStringLiteral("CMD->AT$VERSION?"));
        view.setReadOnly(true);
        view.selectAll();
        const std::unique_ptr<QMenu> menu(view.createStandardContextMenu());
        const QStringList texts = ItemTexts(*menu);
        const auto has = [&](const QString& word) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const QString& t) { return t.startsWith(word); });
        };
        QVERIFY2(has(QStringLiteral("复制")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(has(QStringLiteral("全选")), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

// The program's own application object, which loads the translations.
int main(int argc, char** argv) {
    CVelquinApp app(argc, argv);
    QtTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtTextsTest.moc"
