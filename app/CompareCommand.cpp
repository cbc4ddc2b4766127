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
    if (const std::string problem = LoadParamBlock(reference, path); !problem.empty()) {
        device->LogText("无法比较:配置文件读取失败(" + path + "," + problem + ")");
        return;
    }
    TakeSmsFlagFromPassword(reference);

    setEnabled(false);
    comparison = std::make_shared<DeviceComparison>();
    StartDeviceWork(
        [dtu = device, reference, result = comparison] {
            *result = CompareDeviceWith(*dtu, reference, false);
            dtu->ReportCompletion();
        },
        OnCompareDone);
}

void CVelquinDlg::OnCompareDone(void* window) {
    auto* self = static_cast<CVelquinDlg*>(window);
    RunOnUiThread([self] {
        self->setEnabled(true);
        self->CloseIfDeviceGone();
        self->UpdateMenuState();
        // Shown after the worker has returned: a modal dialog must not hold it.
        QMetaObject::invokeMethod(
            self,
            [self] {
                CCompareDlg dialog(*self->comparison, self);
                dialog.exec();
            },
            Qt::QueuedConnection);
    });
}
