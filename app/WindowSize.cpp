// The main window's size between runs: keys "WIDTH" and "HEIGHT" of section
// "UI" of the settings file, in pixels, written only after the user changed it.

#include <QScreen>
#include <charconv>
#include <cstdio>
#include <string>

#include "app/VelquinDlg.h"
#include "device/Settings.h"

namespace {

constexpr char kSection[] = "UI";
constexpr char kWidthKey[] = "WIDTH";
constexpr char kHeightKey[] = "HEIGHT";
constexpr size_t kNumberChars = 16;

// A positive number of pixels, or 0 for a missing or unusable value (another
// editor may have written anything there).
int StoredPixels(const char* key) {
    const std::string text = ReadSetting(kSection, key, kNumberChars);
    int pixels = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pixels);
    if (error != std::errc() || end != text.data() + text.size() || pixels <= 0) return 0;
    return pixels;
}

}  // namespace

// Never below the template's size, never beyond the screen's free area.
void CVelquinDlg::RestoreWindowSize() {
    QSize size(StoredPixels(kWidthKey), StoredPixels(kHeightKey));
    if (size.isEmpty()) size = QSize(0, 0);
    if (const QScreen* shownOn = screen()) size = size.boundedTo(shownOn->availableSize());
    resize(size.expandedTo(minimumSizeHint()));
    startSize = this->size();
}

void CVelquinDlg::RememberWindowSize() {
    const QSize now = isMaximized() ? normalGeometry().size() : size();
    if (!now.isValid() || now == startSize) return;
    SettingsBatch batch;
    batch.Write(kSection, kWidthKey, std::to_string(now.width()));
    batch.Write(kSection, kHeightKey, std::to_string(now.height()));
    if (batch.Commit() != 0)
        std::fputs("quorvel: the window's size could not be saved in the settings file\n", stderr);
}
