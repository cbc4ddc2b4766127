#include "app/UartDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "app/PortBox.h"
#include "app/TextLists.h"
#include "device/DtuDevice.h"
#include "device/ReconnectSetting.h"
#include "device/Settings.h"
#include "params/ProgramDevice.h"
#include "res/SerialSettingsDialogIds.h"
#include "res/Templates.h"

namespace ids = serial_settings_dialog;

namespace {

const QStringList kSpeeds = {QStringLiteral("9600"), QStringLiteral("115200")};

// Fills a box and leaves it without a selection: only an exact match of the
// stored text selects an item.
void FillBox(QComboBox* box, const QStringList& items, bool sorted, const QString& stored) {
    SetComboItems(box, items, sorted);
    box->setCurrentIndex(-1);
    SelectComboItem(box, stored);
}

// A stored speed the list lacks (written by an editor, or by another tool) is
// an entry of its own after the list's, so that confirming keeps it.
QStringList SpeedsWith(uint32_t stored) {
    const QString speed = QString::number(stored);
    return stored == 0 || kSpeeds.contains(speed) ? kSpeeds : kSpeeds + QStringList{speed};
}

// The selected item's text; typed text does not count.
QString SelectedText(const QComboBox* box) {
    return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

}  // namespace

CUartDlg::CUartDlg(QWidget* parent) : QDialog(parent) {
    controls.Build(this, kSerialSettingsDialog);
    ProgramDevice();

    const PortSettings stored = LoadPortSettings();
    ports = new PortBox(controls.Get<QComboBox>(ids::kPortBox), QString::fromStdString(stored.port));
    FillBox(controls.Get<QComboBox>(ids::kSpeedBox), SpeedsWith(stored.speed), false,
            QString::number(stored.speed));
    FillBox(controls.Get<QComboBox>(ids::kDevicePortBox), TextList(kDevicePorts), true,
            QString::fromStdString(stored.devicePort));
    controls.Get<QCheckBox>(ids::kRestartBox)->setChecked(stored.restart == "1");
    reconnectStored = AutoReconnectEnabled();
    controls.Get<QCheckBox>(ids::kReconnectBox)->setChecked(reconnectStored);

    connect(controls.Get<QPushButton>(ids::kConfirm), &QPushButton::clicked, this, &CUartDlg::OnConfirm);
    connect(controls.Get<QPushButton>(ids::kCancel), &QPushButton::clicked, this, &QDialog::reject);
}

// "RECONNECT" is written only when the box changed, so that a file without the
// key keeps exactly its four keys. A save that fails is said in the log as a
// failed parameter-set save is, and the dialog stays open: closing it would
// pass for a save.
void CUartDlg::OnConfirm() {
    CDtuDevice* device = ProgramDevice();
    const QString port = ports->Chosen();
    const QString speed = SelectedText(controls.Get<QComboBox>(ids::kSpeedBox));
    const QString restart = QString::number(controls.Get<QCheckBox>(ids::kRestartBox)->isChecked() ? 1 : 0);
    const QString devicePort = SelectedText(controls.Get<QComboBox>(ids::kDevicePortBox));
    const bool reconnect = controls.Get<QCheckBox>(ids::kReconnectBox)->isChecked();
    if (devicePort.isEmpty()) return;
    Result saved = SavePortSettings(port.toStdString(), ParseLeadingDecimal(speed.toStdString()),
                                    restart.toStdString(), devicePort.toStdString());
    if (saved && reconnect != reconnectStored) saved = SaveAutoReconnect(reconnect);
    if (!saved) {
        device->LogText(SettingsSaveFailedLine(saved));
        return;
    }
    accept();
}
