#include "app/UartDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "res/Templates.h"

namespace {

constexpr int kRestartBoxId = 1026;
constexpr int kPortBoxId = 1025;
constexpr int kSpeedBoxId = 1027;
constexpr int kDevicePortBoxId = 1067;
constexpr int kConfirmId = 1028;
constexpr int kCancelId = 1029;

const QStringList kSpeeds = {QStringLiteral("9600"), QStringLiteral("115200")};
const QStringList kDevicePorts = {QStringLiteral("串口1"), QStringLiteral("串口2")};

// Fills a box and leaves it without a selection: only an exact match of the
// stored text selects an item.
void FillBox(QComboBox* box, const QStringList& items, bool sorted, const QString& stored) {
    SetComboItems(box, items, sorted);
    box->setCurrentIndex(-1);
    SelectComboItem(box, stored);
}

// A stored port the system does not list (a path such as /dev/serial/by-id/...
// or a pseudo-terminal, or an adapter not plugged in) gets an entry of its own
// at the top: confirming the dialog for another setting must not erase it.
void FillPortBox(QComboBox* box, const QStringList& ports, const QString& stored) {
    FillBox(box, ports, true, stored);
    if (stored.isEmpty() || box->currentIndex() >= 0) return;
    box->insertItem(0, stored);
    box->setCurrentIndex(0);
}

// The selected item's text; typed text does not count.
QString SelectedText(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

}  // namespace

CUartDlg::CUartDlg(QWidget* parent) : QDialog(parent) {
    controls.Build(this, kSerialSettingsDialog);
    CDtuDevice::Instance();

    std::vector<std::string> names;
    CDtuDevice::EnumerateSerialPorts(names);
    QStringList ports;
    for (const std::string& name : names) ports << QString::fromStdString(name);

    const PortSettings stored = LoadPortSettings();
    FillPortBox(controls.Get<QComboBox>(kPortBoxId), ports, QString::fromStdString(stored.port));
    FillBox(controls.Get<QComboBox>(kSpeedBoxId), kSpeeds, false, QString::number(stored.speed));
    FillBox(controls.Get<QComboBox>(kDevicePortBoxId), kDevicePorts, true,
            QString::fromStdString(stored.devicePort));
    controls.Get<QCheckBox>(kRestartBoxId)->setChecked(stored.restart == "1");

    connect(controls.Get<QPushButton>(kConfirmId), &QPushButton::clicked, this, &CUartDlg::OnConfirm);
    connect(controls.Get<QPushButton>(kCancelId), &QPushButton::clicked, this, &QDialog::reject);
}

// A save that fails is said in the log as a failed parameter-set save is, and
// the dialog stays open: closing it would pass for a save.
void CUartDlg::OnConfirm() {
    CDtuDevice* device = CDtuDevice::Instance();
    const QString port = SelectedText(controls.Get<QComboBox>(kPortBoxId));
    const QString speed = SelectedText(controls.Get<QComboBox>(kSpeedBoxId));
    const QString restart = QString::number(controls.Get<QCheckBox>(kRestartBoxId)->isChecked() ? 1 : 0);
    const QString devicePort = SelectedText(controls.Get<QComboBox>(kDevicePortBoxId));
    if (devicePort.isEmpty()) return;
    if (SavePortSettings(port.toStdString(), ParseLeadingDecimal(speed.toStdString()), restart.toStdString(),
                         devicePort.toStdString()) != 0) {
        device->LogText(kSettingsSaveFailedLine);
        return;
    }
    accept();
}
