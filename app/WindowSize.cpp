#include "app/WindowSize.h"

#include <QScreen>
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
    QSize size(StoredPixels(kWidthKey), StoredPixels(kHeightKey));
    if (size.isEmpty()) size = QSize(0, 0);
    if (const QScreen* shownOn = window.screen()) size = size.boundedTo(LargestOnScreen(*shownOn));
    window.resize(size.expandedTo(window.minimumSizeHint()));
    startSize = window.size();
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
