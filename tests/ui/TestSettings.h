#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>

// A settings file of the test's own, made the program's settings file; the
// default place is restored afterwards.
class TestSettings {
public:
    // `content`: the file's text in UTF-8, written in the device code page as
    // the program writes it (CRLF line ends are the caller's).
    explicit TestSettings(const QByteArray& content);
    ~TestSettings();

    // The file's bytes, and `utf8` as they would be in the file.
    QByteArray Bytes() const;
    static QByteArray FileBytes(const QByteArray& utf8);
    std::string Path() const { return path.toStdString(); }
    // A key of section "PC" as the program reads it.
    static std::string Pc(const char* key);

private:
    QTemporaryDir folder;
    QString path;
};
