#include "app/WindowSize.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <string>

#include "device/Settings.h"
#include "platform/StrictNumber.h"

namespace {

constexpr char kSection[] = "UI";
constexpr char kWidthKey[] = "WIDTH";
constexpr char kHeightKey[] = "HEIGHT";
constexpr size_t kNumberChars = 16;

// A positive number of pixels, or 0 for a missing or unusable value (another
// editor may have written anything there).
int StoredPixels(const char* key) {
    const std::string text = ReadSetting(kSection, key, kNumberChars);
    const std::optional<int> pixels = StrictNumber<int>(text);
    return pixels && *pixels > 0 ? *pixels : 0;
}

// The largest size, in the window's pixels, whose device pixels fit the
// screen's free area. Qt rounds both to whole device pixels, so at a
// fractional scale (1.5 at 144 DPI) the free area's own size may stand for
// half a device pixel more than the screen has.
QSize LargestOnScreen(const QScreen& screen) {
    const double scale = screen.devicePixelRatio();
    const auto fit = [scale](int pixels) {
        // The fewest device pixels a free area that Qt gives as `pixels` can have.
        const auto fewestDevicePixels = static_cast<long>(std::ceil((pixels - 0.5) * scale));
        int fitting = pixels;
        while (fitting > 0 && std::lround(fitting * scale) > fewestDevicePixels) --fitting;
        return fitting;
    };
    const QSize available = screen.availableSize();
    return QSize(fit(available.width()), fit(available.height()));
}

}  // namespace

void WindowSize::Restore() {
    const QScreen* shownOn = window.screen();
    const QSize room = shownOn ? LargestOnScreen(*shownOn) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitSmallestSize(room);
    QSize size(StoredPixels(kWidthKey), StoredPixels(kHeightKey));
    if (size.isEmpty()) size = QSize(0, 0);
    window.resize(size.boundedTo(room).expandedTo(window.minimumSizeHint()));
    startSize = window.size();
}

// The scroller asks for its whole content where the screen has the room, and
// for that much less than it where the window would otherwise reach beyond.
void WindowSize::FitSmallestSize(const QSize& room) {
    if (!scroller || !scroller->widget()) return;
    const auto setScrollerMinimum = [this](const QSize& size) {
        scroller->setMinimumSize(size);
        // The window is not shown yet: its layout does not see a child's new size by itself.
        if (QLayout* layout = window.layout()) layout->invalidate();
    };
    const QSize content = scroller->widget()->minimumSize();
    setScrollerMinimum(content);
    setScrollerMinimum(content - (window.minimumSizeHint() - room).expandedTo(QSize(0, 0)));
}

void WindowSize::Remember() {
    const QSize now = window.isMaximized() ? window.normalGeometry().size() : window.size();
    if (!now.isValid() || now == startSize) return;
    SettingsBatch batch;
    batch.Write(kSection, kWidthKey, std::to_string(now.width()));
    batch.Write(kSection, kHeightKey, std::to_string(now.height()));
    if (!batch.Commit())
        std::fputs("quorvel: the window's size could not be saved in the settings file\n", stderr);
}
