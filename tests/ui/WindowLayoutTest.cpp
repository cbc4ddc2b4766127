// The main window at any size, theme and desktop font, and its dialogs at any font. Runs on a large
// offscreen screen (big-screen.json) so that sizes beyond the template fit.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/AboutDlg.h"
#include "app/DialogUnits.h"
#include "app/PageWindow.h"
#include "app/QtDialog.h"
#include "app/UartDlg.h"
#include "app/VelquinDlg.h"
#include "device/Settings.h"
#include "res/MainDialogIds.h"
#include "res/Templates.h"
#include "tests/ui/TestSettings.h"

using namespace main_dialog;

namespace {

// The template's size in dialog units; DialogUnits X and Y turn these into pixels for the current
// dialog font.
constexpr int kTemplateWidth = 597;  // the main window's template, in dialog units
constexpr int kTemplateHeight = 322;

// The screen's free area in device pixels, as the test's screen configuration
// ("configfile=" in QT_QPA_PLATFORM) gives it; Qt itself shows it only rounded
// to window pixels.
QSize ScreenDevicePixels() {
    // The file name is whatever follows "configfile=" in the variable, e.g.
    // "offscreen:configfile=big-screen.json".
    const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    const QString option = QStringLiteral("configfile=");
    QFile config(platform.mid(platform.indexOf(option) + option.size()));
    // When the file cannot be opened an empty QSize is returned, which the callers reject with
    // QVERIFY.
    if (!config.open(QIODevice::ReadOnly)) return {};
    // Only the first entry of "screens" is read; a missing width or height reads as 0 through
    // toInt.
    const QJsonObject screen =
        QJsonDocument::fromJson(config.readAll())[QStringLiteral("screens")][0].toObject();
    return QSize(screen[QStringLiteral("width")].toInt(), screen[QStringLiteral("height")].toInt());
}

// How far `shown` reaches beyond `screen` (both in device pixels), or "" when it fits.
QString Beyond(const QSize& screen, const QSize& shown) {
    // Each side is checked on its own, so a window wider but shorter than the screen still counts
    // as beyond it.
    if (shown.width() <= screen.width() && shown.height() <= screen.height()) return {};
    return QStringLiteral("%1x%2 device pixels on a %3x%4 screen")
        .arg(shown.width())
        .arg(shown.height())
        .arg(screen.width())
        .arg(screen.height());
}

// Reads a key of section UI through the program's ReadSetting, as TestSettings::Pc does for
// section PC.
std::string Ui(const char* key) {
    return ReadSetting("UI", key, 32);
}

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
    // Turns an sRGB channel into linear light: values up to 0.03928 scale linearly, the rest
    // follow a 2.4 power curve, e.g. 0.5 gives about 0.214.
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Ranges from 1 for equal colours to 21 for black on white (1.05 / 0.05); the added 0.05 keeps
    // black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
    // QPalette's one-colour constructor derives the other roles from this window grey; the text
    // roles are then set to white and Base darker.
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

// The template's controls: the children of the window's area and of each page.
QList<QWidget*> TemplateHolders(CVelquinDlg& window) {
    // The page frame's parent is the template's area, which holds the window's own controls.
    QList<QWidget*> holders{window.Control(kPageFrame)->parentWidget()};
    for (PageWindow* page : window.Pages().AllPages()) holders.append(page);
    return holders;
}

// Text controls of `holders` whose text does not fit their box, as "id text".
QStringList ClippedTexts(const QList<QWidget*>& holders) {
    QStringList clipped;
    for (QWidget* holder : holders) {
        // Direct children only, so each page's controls are checked once, through the page itself.
        for (QWidget* control : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QString text;
            // Word-wrapped labels are not measured, since their one-line width says nothing about
            // whether they fit.
            if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap() == false)
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                text = button->text();
            // Controls without text and the banner are skipped; control names have the form "ctl"
            // followed by the id.
            if (text.isEmpty() || control->objectName() == QStringLiteral("ctl%1").arg(kBanner)) continue;
            // The text's own lines in height; in width the control's hint, but for a push
            // button, whose hint adds the style's smallest button width, its text and margins.
            const QSize lines = control->fontMetrics().size(Qt::TextShowMnemonic, text);
            QSize need(control->sizeHint().width(), lines.height());
            if (qobject_cast<QPushButton*>(control))
                need.setWidth(lines.width() + 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin));
            // Either side too small counts; the entry gives the control's name, its text, the size
            // it needs and the size it has.
            if (need.width() > control->width() || need.height() > control->height())
                clipped << QStringLiteral("%1 '%2' needs %3x%4, has %5x%6")
                               .arg(control->objectName(), text)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(control->width())
                               .arg(control->height());
        }
    }
    return clipped;
}

}  // namespace

// init gives each test a fresh empty settings file; Show makes the window and cleanup destroys it
// before the settings file.
class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { settings = std::make_unique<TestSettings>(""); }
    void cleanup();
    void GrowsFromTheTemplateSizeKeepingEveryControlInside();
    void SizeIsRememberedWhenTheUserChangedIt();
    void UnusableStoredSizeFallsBack_data();
    void UnusableStoredSizeFallsBack();
    void FirstSizeFitsTheScreenAndTheAreaScrolls();
    void TabRunsFromTheButtonsThroughTheTreeAndThePageToTheLog();
    void BannerFollowsLightAndDarkThemes();
    void LargerDesktopFontGivesLargerUnclippedLayout();

private:
    void Show();
    void ResizeTo(QSize size);
    QWidget* Control(int id) { return window->Control(id); }

    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<CVelquinDlg> window;
};

void WindowLayoutTest::cleanup() {
    // The window goes first, while its test file is still the settings file, because destroying it
    // is when it stores its size (see SizeIsRememberedWhenTheUserChangedIt).
    window.reset();
    settings.reset();
    // Undoes the fonts set by LargerDesktopFontGivesLargerUnclippedLayout.
    QApplication::setFont(QFont());
}

void WindowLayoutTest::Show() {
    window = std::make_unique<CVelquinDlg>();
    window->show();
    // Waits for exposure so that layout and sizes are in place before any check.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void WindowLayoutTest::ResizeTo(QSize size) {
    window->resize(size);
    // Lets the resize and the layout it causes run before the caller measures.
    QCoreApplication::processEvents();
}

void WindowLayoutTest::GrowsFromTheTemplateSizeKeepingEveryControlInside() {
    Show();
    QWidget* area = Control(kPageFrame)->parentWidget();
    const DialogUnits units = DialogUnitsFor(DialogFont());
    // The template in pixels for the dialog font, the size the area has at the smallest window.
    const QSize templateSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    QCOMPARE(area->size(), templateSize);

    // 100x100 is below the window's smallest size; the window stops at its minimum, where the area
    // is exactly the template.
    ResizeTo(QSize(100, 100));
    QCOMPARE(area->size(), templateSize);  // never smaller than the template
    // The window's size at the template; each growth below is added to it.
    const QSize smallest = window->size();
    const QRect logAtTemplate = Control(kLogPane)->geometry();
    const QRect frameAtTemplate = Control(kPageFrame)->geometry();

    // Growth on both sides, on one side only, and none.
    for (const QSize growth :
         {QSize(0, 0), QSize(301, 201), QSize(1200, 700), QSize(0, 500), QSize(500, 0)}) {
        ResizeTo(smallest + growth);
        const QString at = QStringLiteral("grown by %1x%2").arg(growth.width()).arg(growth.height());
        // The area takes all of the window's growth, pixel for pixel.
        QCOMPARE(area->size(), templateSize + growth);
        for (QWidget* holder : TemplateHolders(*window)) {
            for (QWidget* control : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Hidden controls are not laid out for the current state, so only shown ones must
                // lie inside.
                if (control->isHidden()) continue;
                QVERIFY2(holder->rect().contains(control->geometry()),
                         qPrintable(at + QStringLiteral(": %1 lies outside %2")
                                             .arg(control->objectName(), holder->objectName())));
            }
        }
        // The pages fill the frame's growth, the log pane takes the rest of the height.
        const QRect frame = Control(kPageFrame)->geometry();
        QCOMPARE(frame.width(), frameAtTemplate.width() + growth.width());
        for (PageWindow* page : window->Pages().AllPages())
            QVERIFY2(frame.contains(page->geometry()),
                     qPrintable(at + QStringLiteral(": a page leaves the frame")));
        const QRect log = Control(kLogPane)->geometry();
        QCOMPARE(log.width(), logAtTemplate.width() + growth.width());
        // Frame and log pane share the height growth between them, so their heights always add up
        // to the template's plus the growth.
        QCOMPARE(log.height() + frame.height(),
                 logAtTemplate.height() + frameAtTemplate.height() + growth.height());
        // The page frame ends above the top of the log's frame at every size.
        QVERIFY2(frame.bottom() < Control(kLogBox)->geometry().top(), qPrintable(at));
        // The log and "清空" lie within the log's frame, above its bottom line.
        const QRect logBox = Control(kLogBox)->geometry();
        for (const int id : {kLogPane, kClearLog})
            QVERIFY2(logBox.contains(Control(id)->geometry()) &&
                         Control(id)->geometry().bottom() < logBox.bottom(),
                     qPrintable(at + QStringLiteral(": %1 reaches below the log frame").arg(id)));
        // 清空 stays at its template distance from the log pane's right edge: in dialog units it
        // ends at 563+21 and the pane at 11+548, each right edge one pixel before its end.
        QCOMPARE(Control(kClearLog)->geometry().right() - log.right(),
                 units.X(563 + 21) - 1 - (units.X(11 + 548) - 1));
    }
}

void WindowLayoutTest::SizeIsRememberedWhenTheUserChangedIt() {
    Show();
    // Destroying the window is when the size is stored, if at all.
    window.reset();
    QCOMPARE(Ui("WIDTH"), std::string());  // an unchanged size writes nothing
    // Not even an empty [UI] section is written.
    QVERIFY(!settings->Bytes().contains("UI"));

    Show();
    // Growing by 210x130 makes this a size the user chose.
    const QSize chosen = window->size() + QSize(210, 130);
    ResizeTo(chosen);
    window.reset();
    QCOMPARE(Ui("WIDTH"), std::to_string(chosen.width()));
    QCOMPARE(Ui("HEIGHT"), std::to_string(chosen.height()));

    Show();
    // A new window opens at the stored size.
    QCOMPARE(window->size(), chosen);
}

void WindowLayoutTest::UnusableStoredSizeFallsBack_data() {
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<bool>("screenSized");  // else the smallest size
    // This row and the next three are not usable numbers, so the window opens at its smallest
    // size.
    QTest::newRow("not a number") << QByteArray("wide") << QByteArray("900") << false;
    QTest::newRow("negative") << QByteArray("-5") << QByteArray("-5") << false;
    QTest::newRow("trailing text") << QByteArray("1500px") << QByteArray("1000") << false;
    QTest::newRow("overflow") << QByteArray("99999999999999") << QByteArray("900") << false;
    // Too large for the screen, yet used: the window opens as large as the screen allows.
    QTest::newRow("beyond the screen") << QByteArray("99999") << QByteArray("99999") << true;
}

void WindowLayoutTest::UnusableStoredSizeFallsBack() {
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QFETCH(bool, screenSized);
    // The old file goes first, so its destructor's SetSettingsFile("") runs before the new one
    // sets its path; the reverse order would undo the new path.
    settings.reset();  // before the next one takes its place
    settings = std::make_unique<TestSettings>("[UI]\r\nWIDTH=" + width + "\r\nHEIGHT=" + height + "\r\n");
    // Kept to show that opening and closing the window rewrites nothing.
    const QByteArray before = settings->Bytes();
    Show();
    if (screenSized) {
        // As large as the screen, and not one device pixel beyond it (the
        // screen's top left is free; Qt rounds each size to device pixels).
        const double scale = window->devicePixelRatioF();
        const QSize screen = ScreenDevicePixels();
        QVERIFY(!screen.isEmpty());
        const QSize shown = window->size() * scale;
        QVERIFY2(Beyond(screen, shown).isEmpty(), qPrintable(Beyond(screen, shown)));
        const QSize lost = screen - shown;
        // A whole-number scale may lose no pixel; at 1.5, rounding may leave up to ceil(1.5) = 2
        // device pixels free on each side.
        const int mayLose = scale == std::floor(scale) ? 0 : static_cast<int>(std::ceil(scale));
        QVERIFY2(
            lost.width() <= mayLose && lost.height() <= mayLose,
            qPrintable(QStringLiteral("%1x%2 device pixels left free").arg(lost.width()).arg(lost.height())));
    } else {
        // The fallback is the smallest size the window's layout allows.
        QCOMPARE(window->size(), window->minimumSizeHint());
    }
    window.reset();
    QCOMPARE(settings->Bytes(), before);  // what the user stored stays until they resize
}

// With nothing stored the window's first size fits the screen's free area; on
// a screen narrower than the template (1280x1024 at 150 %) the template's area
// keeps its size and scrolls, so the banner and "清空" can still be reached.
void WindowLayoutTest::FirstSizeFitsTheScreenAndTheAreaScrolls() {
    Show();
    const double scale = window->devicePixelRatioF();
    const QSize screen = ScreenDevicePixels();
    QVERIFY(!screen.isEmpty());
    // The window's size in device pixels, the unit of the screen configuration.
    const QSize shown = window->size() * scale;
    QVERIFY2(Beyond(screen, shown).isEmpty(), qPrintable(Beyond(screen, shown)));
    QWidget* area = Control(kPageFrame)->parentWidget();
    const DialogUnits units = DialogUnitsFor(DialogFont());
    const QSize templateSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    // The area never shrinks below the template, however small the screen.
    QVERIFY(area->width() >= templateSize.width() && area->height() >= templateSize.height());
    auto* scroller = window->findChild<QScrollArea*>();
    // The template's area is what the scroll area scrolls.
    QVERIFY(scroller && scroller->widget() == area);
    for (const int id : {kBanner, kClearLog, kOpenPort}) {
        // Zero margins: only the control itself has to fit into the viewport.
        scroller->ensureWidgetVisible(Control(id), 0, 0);
        QCoreApplication::processEvents();
        // The control's rectangle in viewport coordinates.
        const QRect inView(Control(id)->mapTo(scroller->viewport(), QPoint(0, 0)), Control(id)->size());
        QVERIFY2(scroller->viewport()->rect().contains(inView),
                 qPrintable(QStringLiteral("control %1 cannot be scrolled into view").arg(id)));
    }
}

// Tab runs from the command buttons to the tree, the visible page's controls,
// the log pane and "清空", and from there back to the buttons.
void WindowLayoutTest::TabRunsFromTheButtonsThroughTheTreeAndThePageToTheLog() {
    Show();
    // Key clicks move focus only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // All pages are enabled so that the current page's controls can take focus.
    window->Pages().EnableAllPages(true);
    QWidget* first = Control(kOpenPort);
    first->setFocus();
    QList<QWidget*> order{first};
    // 200 steps bound the walk in case focus never comes back to the first button.
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The walk ends on lost focus or when Tab wraps back to the first button.
        if (!now || now == first) break;
        order << now;
    }
    const PageWindow* page = window->Pages().CurrentPage();
    QList<int> onPage;
    for (int i = 0; i < order.size(); ++i)
        if (page->isAncestorOf(order[i])) onPage << i;
    QStringList names;
    for (QWidget* widget : order)
        names << widget->objectName() + QLatin1Char(':') + widget->metaObject()->className();
    const QString seen = names.join(QStringLiteral(", "));
    const int tree = order.indexOf(Control(kTree));
    const int log = order.indexOf(Control(kLogPane));
    // tree > 0: at least one command button comes before the tree.
    QVERIFY2(tree > 0 && !onPage.isEmpty(), qPrintable(seen));
    // The page's first control follows the tree directly, and all of them come before the log
    // pane.
    QVERIFY2(onPage.first() == tree + 1 && onPage.last() < log, qPrintable(seen));
    // 清空 follows the log pane and is the last control before focus wraps to kOpenPort.
    QVERIFY2(order.indexOf(Control(kClearLog)) == log + 1 && log + 1 == order.size() - 1, qPrintable(seen));
}

void WindowLayoutTest::BannerFollowsLightAndDarkThemes() {
    Show();
    const QPalette original = QApplication::palette();
    // Fusion's standard palette serves as the light theme.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto& [name, theme] :
         {std::pair{"light", fusion->standardPalette()}, std::pair{"dark", DarkPalette()}}) {
        QApplication::setPalette(theme);
        QCoreApplication::processEvents();
        const QPalette banner = Control(kBanner)->palette();
        // The banner's background follows the theme's window colour.
        QCOMPARE(banner.color(QPalette::Window), theme.color(QPalette::Window));
        const double contrast = Contrast(banner.color(QPalette::WindowText), banner.color(QPalette::Window));
        // 4.5:1 is WCAG's minimum contrast for normal text.
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2").arg(name).arg(contrast)));
        QVERIFY2(banner.color(QPalette::WindowText) != theme.color(QPalette::WindowText), name);  // subdued
    }
    QApplication::setPalette(original);
}

void WindowLayoutTest::LargerDesktopFontGivesLargerUnclippedLayout() {
    QSize previous;
    // Rising point sizes; each must give a strictly larger area than the one before.
    for (const int points : {9, 12, 16}) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        Show();
        const QString at = QStringLiteral("%1 pt").arg(points);
        const QSize area = Control(kPageFrame)->parentWidget()->size();
        if (previous.isValid())
            QVERIFY2(area.width() > previous.width() && area.height() > previous.height(), qPrintable(at));
        previous = area;
        {
            CUartDlg serialSettings(window.get());
            CAboutDlg about(QStringLiteral("Quorvel 技术支持"), window.get());
            QtDialog commandEditor(kCommandEditorDialog, window.get());
            // The window's template controls and the three dialogs' direct children are all
            // checked at this font.
            const QStringList clipped = ClippedTexts(
                TemplateHolders(*window) + QList<QWidget*>{&serialSettings, &about, &commandEditor});
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(at + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
        }
        // A new window for each font, so each size is worked out from the font just set.
        window.reset();
    }
}

// QTEST_MAIN creates the application object and runs the test slots, each between init and
// cleanup.
QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
