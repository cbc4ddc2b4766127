/*
 * Drives the serial settings dialog CUartDlg against a TestSettings file and a FakePorts list,
 * checking what its port, speed and device-port boxes and restart check box show and what its
 * confirm button writes back into section PC. Each test makes its settings file before the dialog,
 * whose boxes already hold the stored values right after construction, and reads the results
 * through TestSettings::Pc. The fixture's port list is set once in initTestCase; the one test that
 * replaces it sets kPlainPorts again at its end.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/PortBox.h"
#include "app/UartDlg.h"
#include "device/DtuDevice.h"
#include "params/ProgramDevice.h"
#include "res/SerialSettingsDialogIds.h"
#include "tests/support/FakePorts.h"
#include "tests/ui/TestSettings.h"

using namespace serial_settings_dialog;

namespace {

// Every item text of the box in list order, so a whole list is compared in one QCOMPARE.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QString Selected(const QComboBox* box) {
    return box->currentIndex() < 0 ? QStringLiteral("<none>") : box->itemText(box->currentIndex());
}

// The system's ports are the test's own: names alone, as where udev knows
// nothing of them, listed in the system's order.
const std::vector<PortInfo> kPlainPorts = {{"ttyS3", "/dev/ttyS3", "", ""},
                                           {"ttyS10", "/dev/ttyS10", "", ""}};

}  // namespace

// QTEST_MAIN at the end runs initTestCase once, then each test slot in the order declared; all of
// them share the one FakePorts object.
class UartDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ProgramDevice();
        // Two name-only ports, seen by every test unless it sets its own list.
        ports.SetList(kPlainPorts);
    }
    void ListsAndLabels();
    void StoredValuesRoundTrip();
    // Columns: the stored file and the text typed into the port field; the expected shown port,
    // speed and tick; then the COM, BDRT and RESETDEV expected in the file after confirming.
    void EmptyChoices_data();
    void EmptyChoices();
    void LongPathShownElidedInTheMiddleWithTooltip();
    void DescribedPortShowsItsNameNotItsDescription();
    void WithoutDevicePortNothingIsSaved();
    void FailedSaveIsReportedAndKeepsTheDialogOpen();
    void EscapeSavesNothing();
    void EnterConfirms();

private:
    // Source of the dialog's port list, replaced with SetList; ListsAndLabels shows the dialog
    // listing exactly these entries.
    FakePorts ports;
};

void UartDlgTest::ListsAndLabels() {
    // An empty file leaves every box at its default, so only the lists and names matter here.
    TestSettings settings("");
    CUartDlg dialog(nullptr);
    // In text order: ttyS10 before ttyS3.
    QCOMPARE(Items(qobject_cast<QComboBox*>(dialog.Control(kPortBox))),
             QStringList({QStringLiteral("ttyS10"), QStringLiteral("ttyS3")}));
    // Only these two speeds are listed; a stored speed outside them is covered by EmptyChoices.
    QCOMPARE(Items(qobject_cast<QComboBox*>(dialog.Control(kSpeedBox))),
             QStringList({QStringLiteral("9600"), QStringLiteral("115200")}));
    // The device's own ports, not the system's: always these two items, whatever FakePorts holds.
    QCOMPARE(Items(qobject_cast<QComboBox*>(dialog.Control(kDevicePortBox))),
             QStringList({QStringLiteral("串口1"), QStringLiteral("串口2")}));

    // Each control id with the accessible name it must carry; the failure message names the id and
    // the expected name.
    const struct {
        int id;
        const char* name;
    } named[] = {{kPortBox, "PC串口"},         {kSpeedBox, "波特率"},
                 {kDevicePortBox, "设备串口"}, {kRestartBox, "保存配置后自动重启设备"},
                 {kConfirm, "确定"},           {kCancel, "取消"}};
    for (const auto& control : named)
        QVERIFY2(dialog.Control(control.id)->accessibleName() == QString::fromUtf8(control.name),
                 qPrintable(QStringLiteral("control %1 is named \"%2\"").arg(control.id).arg(control.name)));
    // Every label in the dialog must have a buddy, so that its mnemonic moves focus to a control.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        QVERIFY2(label->buddy() != nullptr, qPrintable(label->text() + QStringLiteral(" has a buddy")));
}

// A complete PC section is loaded into the boxes, confirmed unchanged, and must be written back
// value for value.
void UartDlgTest::StoredValuesRoundTrip() {
    const QByteArray port = "ttyS3";
    // CRLF line ends as the program writes them; TestSettings converts the Chinese device-port
    // value to the device code page.
    const QByteArray content = "[PC]\r\nCOM=" + port + "\r\nBDRT=115200\r\nRESETDEV=1\r\nDEVCOM=串口2\r\n";
    TestSettings settings(content);
    CUartDlg dialog(nullptr);
    QCOMPARE(Selected(qobject_cast<QComboBox*>(dialog.Control(kPortBox))), QString::fromUtf8(port));
    QCOMPARE(Selected(qobject_cast<QComboBox*>(dialog.Control(kSpeedBox))), QStringLiteral("115200"));
    QCOMPARE(Selected(qobject_cast<QComboBox*>(dialog.Control(kDevicePortBox))), QStringLiteral("串口2"));
    QVERIFY(qobject_cast<QCheckBox*>(dialog.Control(kRestartBox))->isChecked());

    dialog.show();
    qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
    // Accepted proves the dialog closed through its confirm path rather than being rejected.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Pc reads through the program's own ReadSetting, so these compare decoded strings, not file
    // bytes.
    QCOMPARE(TestSettings::Pc("COM"), port.toStdString());
    QCOMPARE(TestSettings::Pc("BDRT"), std::string("115200"));
    QCOMPARE(TestSettings::Pc("RESETDEV"), std::string("1"));
    QCOMPARE(TestSettings::Pc("DEVCOM"), std::string("串口2"));
}

void UartDlgTest::EmptyChoices_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("typedPort");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<QString>("shownSpeed");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QByteArray>("savedCom");
    QTest::addColumn<QByteArray>("savedSpeed");
    QTest::addColumn<QByteArray>("savedRestart");

    // Every row stores the same device port, which the save requires (see
    // WithoutDevicePortNothingIsSaved), so only COM, BDRT and RESETDEV vary between rows.
    const QByteArray tail = "DEVCOM=串口1\r\n";
    // A speed an editor wrote is kept though the list lacks it.
    QTest::newRow("stored speed not in the list kept")
        << QByteArray("[PC]\r\nBDRT=57600\r\nRESETDEV=0\r\n" + tail) << QString() << "<none>"
        << "57600" << false << QByteArray("") << QByteArray("57600") << QByteArray("0");
    // Without BDRT no speed is chosen, and the save writes 0 for it.
    QTest::newRow("no stored speed") << QByteArray("[PC]\r\nRESETDEV=0\r\n" + tail) << QString() << "<none>"
                                     << "<none>" << false << QByteArray("") << QByteArray("0")
                                     << QByteArray("0");
    // Only the value 1 ticks the box in these rows; 10 is shown unticked and is rewritten as 0.
    QTest::newRow("restart 10 is not ticked")
        << QByteArray("[PC]\r\nBDRT=9600\r\nRESETDEV=10\r\n" + tail) << QString() << "<none>"
        << "9600" << false << QByteArray("") << QByteArray("9600") << QByteArray("0");
    // A port given as a path, as scripts/run.sh writes it, or a stable
    // by-id name of an adapter: shown and kept though the list lacks it.
    QTest::newRow("pseudo-terminal path kept")
        << QByteArray("[PC]\r\nCOM=/tmp/quorvel-demo/ttyDTU\r\nBDRT=9600\r\nRESETDEV=1\r\n" + tail)
        << QString() << "/tmp/quorvel-demo/ttyDTU"
        << "9600" << true << QByteArray("/tmp/quorvel-demo/ttyDTU") << QByteArray("9600") << QByteArray("1");
    // This row stores no RESETDEV, so the box is unticked and 0 is saved.
    QTest::newRow("by-id name of an absent adapter kept")
        << QByteArray(
               "[PC]\r\nCOM=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\r\n"
               "BDRT=9600\r\n" +
               tail)
        << QString() << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
        << "9600" << false << QByteArray("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")
        << QByteArray("9600") << QByteArray("0");
    // A typed port is saved as typed, over an empty field or over a chosen entry.
    QTest::newRow("typed port kept") << QByteArray("[PC]\r\nBDRT=9600\r\n" + tail)
                                     << QStringLiteral("ttyTYPED") << "<none>"
                                     << "9600" << false << QByteArray("ttyTYPED") << QByteArray("9600")
                                     << QByteArray("0");
    // Before typing, the field shows the stored ttyS3; after typing, the typed path wins on save.
    QTest::newRow("typed path replaces the chosen port")
        << QByteArray("[PC]\r\nCOM=ttyS3\r\nBDRT=9600\r\n" + tail) << QStringLiteral("/dev/ttyACM0")
        << "ttyS3"
        << "9600" << false << QByteArray("/dev/ttyACM0") << QByteArray("9600") << QByteArray("0");
    // A serial device server's port, typed or stored, as a path is.
    QTest::newRow("typed server port kept")
        << QByteArray("[PC]\r\nCOM=ttyS3\r\nBDRT=9600\r\n" + tail) << QStringLiteral("rfc2217://[::1]:7002")
        << "ttyS3"
        << "9600" << false << QByteArray("rfc2217://[::1]:7002") << QByteArray("9600") << QByteArray("0");
    // The address is shown as stored although no listed port has it, and is saved unchanged.
    QTest::newRow("stored server port kept")
        << QByteArray("[PC]\r\nCOM=tcp://bench-3.lab:7001\r\nBDRT=9600\r\n" + tail) << QString()
        << "tcp://bench-3.lab:7001"
        << "9600" << false << QByteArray("tcp://bench-3.lab:7001") << QByteArray("9600") << QByteArray("0");
}

// One data row: build the file, open the dialog, check what is shown, retype the port if the row
// asks, confirm, and read back each PC key.
void UartDlgTest::EmptyChoices() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, typedPort);
    QFETCH(QString, shownPort);
    QFETCH(QString, shownSpeed);
    QFETCH(bool, ticked);
    QFETCH(QByteArray, savedCom);
    QFETCH(QByteArray, savedSpeed);
    QFETCH(QByteArray, savedRestart);

    TestSettings settings(stored);
    CUartDlg dialog(nullptr);
    dialog.show();
    // Waiting for exposure means the port box's editor is on screen before keys are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* ports = qobject_cast<QComboBox*>(dialog.Control(kPortBox));
    QCOMPARE(Selected(ports), shownPort);
    // The edit text is the shown port, or empty when nothing is chosen, so a stored port missing
    // from the list still appears in the field.
    QCOMPARE(ports->currentText(), shownPort == QStringLiteral("<none>") ? QString() : shownPort);
    QCOMPARE(Selected(qobject_cast<QComboBox*>(dialog.Control(kSpeedBox))), shownSpeed);
    QCOMPARE(qobject_cast<QCheckBox*>(dialog.Control(kRestartBox))->isChecked(), ticked);
    // An empty typedPort leaves the field as loaded; otherwise the old text is cleared and the new
    // one entered key by key, as a user types it.
    if (!typedPort.isEmpty()) {
        ports->lineEdit()->clear();
        QTest::keyClicks(ports->lineEdit(), typedPort);
    }

    qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QByteArray::fromStdString(TestSettings::Pc("COM")), savedCom);
    QCOMPARE(QByteArray::fromStdString(TestSettings::Pc("BDRT")), savedSpeed);
    QCOMPARE(QByteArray::fromStdString(TestSettings::Pc("RESETDEV")), savedRestart);
    // DEVCOM comes from the shared tail and must be written back in every row.
    QCOMPARE(TestSettings::Pc("DEVCOM"), std::string("串口1"));
}

// Wider than the box: both ends are shown, the whole path is the tooltip, and
// a typed path takes its place there.
void UartDlgTest::LongPathShownElidedInTheMiddleWithTooltip() {
    const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    TestSettings settings("[PC]\r\nCOM=" + path.toUtf8() + "\r\nBDRT=9600\r\nDEVCOM=串口1\r\n");
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = qobject_cast<QComboBox*>(dialog.Control(kPortBox));
    // The elided text is checked with focus elsewhere; the next line proves the port box does not
    // have it.
    dialog.Control(kRestartBox)->setFocus();
    QVERIFY(!box->hasFocus());
    // PortBox is found among the combo box's children; its ShownText is the text as drawn, elided
    // or not.
    const PortBox* ports = box->findChild<PortBox*>();
    QVERIFY(ports);

    const QString shown = ports->ShownText();
    // U+2026 is the ellipsis character, which shows that part of the path was cut out.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("/dev/")) && shown.endsWith(QStringLiteral("port0")),
             qPrintable(shown));
    // Measured with the line edit's own font: the elided text must be narrower than the edit.
    QVERIFY2(box->lineEdit()->fontMetrics().horizontalAdvance(shown) < box->lineEdit()->width(),
             qPrintable(shown));
    QCOMPARE(box->toolTip(), path);

    const QString typed = QStringLiteral("/tmp/quorvel-demo/ttyDTU");
    // setText replaces the whole text at once, and the tooltip must follow it.
    box->lineEdit()->setText(typed);
    QCOMPARE(box->toolTip(), typed);
}

// A listed port's description must not push its name out of the box.
void UartDlgTest::DescribedPortShowsItsNameNotItsDescription() {
    const std::string path = "/tmp/quorvel-ports-7665/ttyDTU";
    // The only listed port has the path as its first two fields and a description in the last.
    ports.SetList({{path, path, "", "模拟DTU (quorvel-dtusim)"}});
    TestSettings settings("[PC]\r\nCOM=" + QByteArray::fromStdString(path) +
                          "\r\nBDRT=9600\r\nDEVCOM=串口1\r\n");
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* box = qobject_cast<QComboBox*>(dialog.Control(kPortBox));
    dialog.Control(kRestartBox)->setFocus();
    const PortBox* shownPorts = box->findChild<PortBox*>();
    QVERIFY(shownPorts);

    const QString shown = shownPorts->ShownText();
    QVERIFY2(shown.startsWith(QStringLiteral("/tmp/")) && shown.endsWith(QStringLiteral("DTU")),
             qPrintable(shown));
    // The tooltip must begin with the full path; whatever follows it is not checked.
    QVERIFY2(box->toolTip().startsWith(QString::fromStdString(path)), qPrintable(box->toolTip()));
    // Puts the fixture's list back for the tests that follow.
    ports.SetList(kPlainPorts);
}

void UartDlgTest::WithoutDevicePortNothingIsSaved() {
    const QByteArray content = "[PC]\r\nCOM=ttyS0\r\nBDRT=9600\r\nRESETDEV=0\r\n";
    // Once with the device-port field left empty and once with an item's text typed into it; each
    // pass gets its own file and dialog.
    for (const char* typed : {"", "串口1"}) {
        TestSettings settings(content);
        CUartDlg dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* devicePort = qobject_cast<QComboBox*>(dialog.Control(kDevicePortBox));
        // The stored content has no DEVCOM, so no device port is chosen.
        QCOMPARE(Selected(devicePort), QStringLiteral("<none>"));
        // Text typed into the field is not a choice, even when it names an item.
        devicePort->lineEdit()->setText(QString::fromUtf8(typed));
        qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
        // Still visible: the confirm was refused.
        QVERIFY2(dialog.isVisible(), typed);
        // The file's bytes must equal what was written at the start, so not even COM or BDRT was
        // rewritten.
        QVERIFY2(settings.Bytes() == TestSettings::FileBytes(content), typed);
    }
}

void UartDlgTest::FailedSaveIsReportedAndKeepsTheDialogOpen() {
    TestSettings settings("[PC]\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口1\r\n");
    CDtuDevice* device = ProgramDevice();
    // Static, so the lambda can append to it without capturing anything; cleared because it
    // outlives a single run.
    static QString log;
    log.clear();
    device->onLog = [](const char* text, void*) { log += QString::fromUtf8(text); };
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A folder where the file was: it can be neither read nor replaced.
    QVERIFY(QFile::remove(QString::fromStdString(settings.Path())));
    QVERIFY(QDir().mkdir(QString::fromStdString(settings.Path())));

    qobject_cast<QPushButton*>(dialog.Control(kConfirm))->click();
    // The hook is cleared right after the click, before the checks below, any of which may return
    // from the test.
    device->onLog = nullptr;
    QVERIFY2(dialog.isVisible(), "a failed save does not close the dialog as if saved");
    // Rejected, because nothing has closed the dialog yet, so the failed save was not counted as
    // an accept.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The error text is matched as the program passes it to onLog.
    QVERIFY2(log.contains(QStringLiteral("错误[004]:配置文件写入失败")), qPrintable(log));
}

void UartDlgTest::EscapeSavesNothing() {
    const QByteArray content = "[PC]\r\nCOM=ttyS0\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口1\r\n";
    TestSettings settings(content);
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A change made just before Escape, which must not reach the file.
    qobject_cast<QCheckBox*>(dialog.Control(kRestartBox))->setChecked(true);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Comparing bytes shows that the file was not rewritten at all.
    QCOMPARE(settings.Bytes(), TestSettings::FileBytes(content));
}

void UartDlgTest::EnterConfirms() {
    TestSettings settings("[PC]\r\nBDRT=9600\r\nRESETDEV=0\r\nDEVCOM=串口2\r\n");
    CUartDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* restart = qobject_cast<QCheckBox*>(dialog.Control(kRestartBox));
    // Focus is on the check box, not on a button, so Return must confirm from a control that is
    // not a button.
    restart->setFocus();
    restart->setChecked(true);
    QTest::keyClick(restart, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The tick set just before Return is saved as 1.
    QCOMPARE(TestSettings::Pc("RESETDEV"), std::string("1"));
}

// QTEST_MAIN creates the application object the dialogs need and runs the test slots.
QTEST_MAIN(UartDlgTest)
#include "UartDlgTest.moc"
