// Qt's own texts in the window's language: for a Chinese window the
// application object loads Qt's Chinese translations, so message boxes, the
// about box and the context menus of text views read 确定, 复制, 全选; for an
// English window they keep Qt's own English. ctest runs this program twice,
// under a C locale and under an English one.
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/AboutDlg.h"
#include "app/VelquinApp.h"
#include "platform/Language.h"

namespace {

// A menu's item texts without their mnemonics ("复制(&C)" reads "复制(C)").
QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* item : menu.actions()) texts << item->text().remove(QLatin1Char('&'));
    return texts;
}

// `chinese` in a Chinese window, `english` in an English one.
QString InLanguage(const char* chinese, const char* english) {
    return QString::fromUtf8(CurrentLanguage() == Language::kEnglish ? english : chinese);
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void MessageBoxButtonFollowsTheLanguage() {
        QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), InLanguage("确定", "OK"));
    }

    void AboutBoxButtonFollowsTheLanguage() {
        CAboutDlg about(QString(), nullptr);
        const auto buttons = about.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text().remove(QLatin1Char('&')), InLanguage("确定", "OK"));
    }

    void TextViewMenuFollowsTheLanguage() {
        QPlainTextEdit view(QStringLiteral("CMD->AT$VERSION?"));
        view.setReadOnly(true);
        view.selectAll();
        const std::unique_ptr<QMenu> menu(view.createStandardContextMenu());
        const QStringList texts = ItemTexts(*menu);
        const auto has = [&](const QString& word) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const QString& t) { return t.startsWith(word); });
        };
        QVERIFY2(has(InLanguage("复制", "Copy")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(has(InLanguage("全选", "Select All")), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

// The program's own application object, which chooses the language and
// loads the translations.
int main(int argc, char** argv) {
    CVelquinApp app(argc, argv);
    QtTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtTextsTest.moc"
