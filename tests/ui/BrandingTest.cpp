/*
 * Qt Test checks of the branding code: IsWebAddress must accept only http or https addresses that
 * have a host, and LoadBranding must fall back to defaults when the settings have no UI section,
 * or else take the banner, web address and about line from it.
 */
#include <QLabel>
#include <QTest>

#include "app/Branding.h"
#include "tests/ui/TestSettings.h"

class BrandingTest : public QObject {
    Q_OBJECT
private slots:
    void OnlyWebAddressesOpen_data();
    void OnlyWebAddressesOpen();
    void DefaultsWithoutSettings();
    void SettingsReplaceTheDefaults();
};

// Each row is an address and whether IsWebAddress must accept it.
void BrandingTest::OnlyWebAddressesOpen_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << QStringLiteral("https://quorvel.example.org/docs") << true;
    QTest::newRow("http with port") << QStringLiteral("http://192.168.1.10:8080/") << true;
    // The scheme must match regardless of letter case.
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://EXAMPLE.ORG") << true;
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("plain path") << QStringLiteral("/usr/bin/xterm") << false;
    // A bare scheme with no host is rejected.
    QTest::newRow("no host") << QStringLiteral("https://") << false;
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.org") << false;
    // Non-web schemes are rejected even when well formed.
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    // A null QString must be rejected like any other non-address.
    QTest::newRow("empty") << QString() << false;
}

void BrandingTest::OnlyWebAddressesOpen() {
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QCOMPARE(IsWebAddress(address), opens);
}

void BrandingTest::DefaultsWithoutSettings() {
    // Only a PC section is present, so every branding value comes from the defaults.
    TestSettings settings("[PC]\r\nCOM=ttyS0\r\n");
    const Branding branding = LoadBranding();
    QVERIFY(IsWebAddress(branding.webAddress));
    // The default banner opens with a fixed first line and must mention the default web address.
    QVERIFY(branding.bannerText.startsWith(QStringLiteral("Quorvel\n")));
    QVERIFY(branding.bannerText.contains(branding.webAddress));
    QVERIFY(!branding.aboutLine.isEmpty());
}

void BrandingTest::SettingsReplaceTheDefaults() {
    TestSettings settings(
        "[UI]\r\nBANNER=Maker\\nhttps://maker.example\\nsupport\r\n"
        "WEBSITE=https://maker.example\r\nABOUT=Maker edition\r\n");
    const Branding branding = LoadBranding();
    QCOMPARE(branding.bannerText, QStringLiteral("Maker\nhttps://maker.example\nsupport"));
    QCOMPARE(branding.webAddress, QStringLiteral("https://maker.example"));
    QCOMPARE(branding.aboutLine, QStringLiteral("Maker edition"));
}

QTEST_MAIN(BrandingTest)
#include "BrandingTest.moc"
