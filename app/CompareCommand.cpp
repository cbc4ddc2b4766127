// "比较设备与配置文件": the saved parameter set against what the device holds.
// The saved set is loaded into a block of its own and the device read into
// another, so the pages keep what they show; the read runs on the worker like
// "读取参数", and the table is shown once the worker has ended.

#include <QMetaObject>

#include "app/CompareDlg.h"
#include "app/UiThread.h"
#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/ParamFile.h"

void CVelquinDlg::OnCompareWithFile() {
    DtuParams reference{};
    const std::string path = SettingsFilePath();
    if (const Result loaded = LoadParamBlock(reference, path); !loaded) {
        device->LogText("无法比较:配置文件读取失败(" + path + "," + loaded.message() + ")");
        return;
    }
    TakeSmsFlagFromPassword(reference);

    setEnabled(false);
    // The result goes from this run's worker straight to this run's dialog:
    // a comparison started before the dialog shows cannot change it.
    StartDeviceWork(
        [this, dtu = device, reference] {
            const auto result =
                std::make_shared<const DeviceComparison>(CompareDeviceWith(*dtu, reference, false));
            RunOnUiThread([this, result] { OnCompareDone(result); });
        },
        nullptr);
}

void CVelquinDlg::OnCompareDone(std::shared_ptr<const DeviceComparison> result) {
    setEnabled(true);
    CloseIfDeviceGone();
    UpdateMenuState();
    // Shown after the worker has returned: a modal dialog must not hold it.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            CCompareDlg dialog(*result, this);
            dialog.exec();
        },
        Qt::QueuedConnection);
}
