/*
 * Writes the given UTF-8 text, converted to the device code page, into config.ini in a temporary
 * folder. It makes that file the program's settings file until the object is destroyed, and reads
 * its bytes or its PC keys back.
 */
#include "tests/ui/TestSettings.h"

#include <QFile>

#include "device/Settings.h"
#include "platform/CodePage.h"

namespace {
constexpr size_t kKeyChars = 64;
}

TestSettings::TestSettings(const QByteArray& content) : path(folder.filePath(QStringLiteral("config.ini"))) {
    QFile file(path);
    // If the file cannot be opened nothing is written, but the settings path is still set below.
    if (file.open(QIODevice::WriteOnly)) file.write(FileBytes(content));
    SetSettingsFile(path.toStdString());
}

TestSettings::~TestSettings() {
    SetSettingsFile("");
}

QByteArray TestSettings::Bytes() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestSettings::FileBytes(const QByteArray& utf8) {
    return QByteArray::fromStdString(Utf8ToDevice(utf8.toStdString()));
}

std::string TestSettings::Pc(const char* key) {
    return ReadSetting("PC", key, kKeyChars);
}
