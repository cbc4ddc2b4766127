// The window's size between runs, on a window of the test's own: the stored
// size within the window's smallest size and the screen, and written back only
// after the user changed it.

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <string>

#include "app/WindowSize.h"
#include "device/Settings.h"
#include "tests/ui/TestSettings.h"

namespace {

const QSize kSmallest(300, 200);

// A window whose smallest size is known, as the main window's is its template's.
class TestWindow : public QWidget {
public:
    QSize minimumSizeHint() const override { return kSmallest; }
};

std::string Ui(const char* key) {
    return ReadSetting("UI", key, 16);
}

}  // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void RestoresTheStoredSizeWithinTheWindowAndTheScreen();
    void WritesOnlyASizeTheUserChose();
};

void WindowSizeTest::RestoresTheStoredSizeWithinTheWindowAndTheScreen() {
    struct Case {
        const char* name;
        QByteArray file;
        QSize expected;  // empty: the screen's free area bounds it
    };
    // A value that does not parse as a whole positive number throws away both sides, so "640px"
    // with a good height of 480 still gives 300x200. A parsed value below the smallest size is
    // raised on its own side only, so 100x400 comes back as 300x400.
    const Case cases[] = {
        {"stored", "[UI]\r\nWIDTH=640\r\nHEIGHT=480\r\n", QSize(640, 480)},
        {"none stored", "", kSmallest},
        {"below the smallest", "[UI]\r\nWIDTH=100\r\nHEIGHT=100\r\n", kSmallest},
        {"one side below", "[UI]\r\nWIDTH=100\r\nHEIGHT=400\r\n", QSize(300, 400)},
        {"not a number", "[UI]\r\nWIDTH=wide\r\nHEIGHT=400\r\n", kSmallest},
        {"trailing text", "[UI]\r\nWIDTH=640px\r\nHEIGHT=480\r\n", kSmallest},
        {"negative", "[UI]\r\nWIDTH=-640\r\nHEIGHT=480\r\n", kSmallest},
        {"beyond the screen", "[UI]\r\nWIDTH=99999\r\nHEIGHT=99999\r\n", QSize()},
    };
    for (const Case& c : cases) {
        // Each case installs its own settings file and builds a new window. No case can see the
        // file or the size left by an earlier case.
        TestSettings settings(c.file);
        TestWindow window;
        WindowSize size(window);
        size.Restore();
        // The size the screen allows differs from machine to machine, so the oversize case gets no
        // exact expectation. It is bounded on both sides instead.
        if (c.expected.isEmpty()) {
            const QSize free = window.screen()->availableSize();
            QVERIFY2(window.width() <= free.width() && window.height() <= free.height(), c.name);
            // Strictly larger than the smallest size shows that 99999 was cut down to the screen.
            // A value that was thrown away as unusable would give exactly 300x200.
            QVERIFY2(window.width() > kSmallest.width() && window.height() > kSmallest.height(), c.name);
        } else {
            QVERIFY2(
                window.size() == c.expected,
                qPrintable(QStringLiteral("%1: %2x%3").arg(c.name).arg(window.width()).arg(window.height())));
        }
    }
}

void WindowSizeTest::WritesOnlyASizeTheUserChose() {
    struct Case {
        const char* name;
        QByteArray file;
        QSize chosen;  // empty: the window keeps its restored size
        const char* width;
        const char* height;
    };
    // A case with an empty chosen size closes the window at its restored size. Its settings bytes
    // must then be unchanged, including an unusable "wide" that stays in the file.
    const Case cases[] = {
        {"unchanged, none stored", "", QSize(), "", ""},
        {"unusable value left as it was", "[UI]\r\nWIDTH=wide\r\n", QSize(), "wide", ""},
        {"resized", "", QSize(710, 530), "710", "530"},
        {"resized again", "[UI]\r\nWIDTH=640\r\nHEIGHT=480\r\n", QSize(641, 480), "641", "480"},
    };
    for (const Case& c : cases) {
        TestSettings settings(c.file);
        const QByteArray before = settings.Bytes();
        {
            TestWindow window;
            WindowSize size(window);
            size.Restore();
            // resize stands in for the user's change. Remember is called after it, inside the
            // block, so the window is destroyed before the settings are read back.
            if (!c.chosen.isEmpty()) window.resize(c.chosen);
            size.Remember();
        }
        // A key the file lacks reads back as an empty string, which the cases without a stored
        // height rely on.
        QVERIFY2(Ui("WIDTH") == c.width, c.name);
        QVERIFY2(Ui("HEIGHT") == c.height, c.name);
        if (c.chosen.isEmpty()) QVERIFY2(settings.Bytes() == before, c.name);
    }
}

QTEST_MAIN(WindowSizeTest)
#include "WindowSizeTest.moc"
