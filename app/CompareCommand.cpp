#include "app/CompareCommand.h"

#include <QMetaObject>
#include <QWidget>

#include "app/CompareDlg.h"
#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"
#include "params/ParamFile.h"

CompareCommand::CompareCommand(QWidget* window, CDtuDevice& device)
    : QObject(window), window(window), device(device) {}

std::function<void()> CompareCommand::Prepare() {
    DtuParams reference{};
    const std::string path = SettingsFilePath();
    if (const Result loaded = LoadParamBlock(reference, path); !loaded) {
        device.LogText("无法比较:配置文件读取失败(" + path + "," + loaded.message() + ")");
        return {};
    }
    TakeSmsFlagFromPassword(reference);
    // The result goes from this run's worker straight to this run's table:
    // a comparison started before the table shows cannot change it.
    return [this, reference] {
        const auto result =
            std::make_shared<const DeviceComparison>(CompareDeviceWith(device, reference, false));
        RunOnUiThread([this, result] { Show(result); });
    };
}

void CompareCommand::Show(std::shared_ptr<const DeviceComparison> result) {
    emit finished();
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            CCompareDlg dialog(*result, window);
            dialog.exec();
        },
        Qt::QueuedConnection);
}
