/*
 * Reads the window's branding texts from the settings' "UI" section, each falling back to a
 * built-in text, and checks any address before it reaches the desktop. LoadBranding must read the
 * web address before building the default banner, which embeds it.
 */
#include "app/Branding.h"

#include <QDesktopServices>
#include <QUrl>

#include "device/Settings.h"

namespace {

constexpr char kSection[] = "UI";
constexpr size_t kBrandingChars = 256;
constexpr char kDefaultWebAddress[] = "https://quorvel.example.org/";
constexpr char kDefaultAboutLine[] = "DTU 配置工具";

QString SettingOr(const char* key, const QString& fallback) {
    const std::string value = ReadSetting(kSection, key, kBrandingChars);
    // An absent key and a key set to an empty value both give the fallback, so a blank setting
    // cannot clear a text.
    return value.empty() ? fallback : QString::fromStdString(value);
}

}  // namespace

Branding LoadBranding() {
    Branding branding;
    branding.webAddress = SettingOr("WEBSITE", QString::fromUtf8(kDefaultWebAddress));
    branding.aboutLine = SettingOr("ABOUT", QString::fromUtf8(kDefaultAboutLine));
    // The default banner shows the configured web address when there is one, so changing only
    // "WEBSITE" also updates the banner.
    const QString defaultBanner =
        QStringLiteral("Quorvel\n%1\n%2").arg(QString::fromUtf8(kDefaultAboutLine), branding.webAddress);
    branding.bannerText = SettingOr("BANNER", defaultBanner);
    // Applied after the fallback, so the two characters backslash and n become a line break in a
    // configured banner.
    branding.bannerText.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return branding;
}

bool IsWebAddress(const QString& address) {
    // StrictMode makes a malformed address invalid instead of being repaired; a relative address
    // fails the scheme test and a scheme without host fails the host test.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void OpenWebAddress(const QString& address) {
    if (IsWebAddress(address)) QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
