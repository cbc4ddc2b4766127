/*
 * Compares the device with a parameter file. The call order is CompareWith (optional), then
 * Prepare on the UI thread, then the returned function on a worker, then Show on the UI thread.
 * Prepare loads the file into its own block before any worker runs, so a load failure is logged
 * and no read starts. The worker's result travels inside lambdas to Show, which signals finished
 * and queues the table dialog behind it.
 */
#include "app/CompareCommand.h"

#include <QMetaObject>
#include <QWidget>

#include "app/CompareDlg.h"
#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/DeviceComparison.h"

CompareCommand::CompareCommand(QWidget* window, CDtuDevice& device)
    : QObject(window), window(window), device(device) {}

void CompareCommand::CompareWith(const QString& path, ParamFileWording setWording) {
    referencePath = path;
    wording = setWording;
}

std::function<void()> CompareCommand::Prepare() {
    DtuParams reference{};
    // The settings file's path is looked up on each Prepare, so an empty referencePath follows the
    // settings file wherever it is at that moment.
    const QString path = referencePath.isEmpty() ? QString::fromStdString(SettingsFilePath()) : referencePath;
    if (const Result loaded = LoadParamBlock(reference, path.toStdString()); !loaded) {
        device.LogText("无法比较:" + ParamFileWord(wording) + "读取失败(" + path.toStdString() + "," +
                       loaded.message() + ")");
        // The empty function tells the caller not to start the worker; the reason is already in
        // the log.
        return {};
    }
    TakeSmsFlagFromPassword(reference);
    const ComparedFile file{QString::fromStdString(ParamFileWord(wording)), path};
    // The result goes from this run's worker straight to this run's table:
    // a comparison started before the table shows cannot change it.
    return [this, reference, file] {
        // A shared pointer to a const result lets both the UI-thread lambda and the queued dialog
        // lambda capture it by copy without copying the comparison itself.
        const auto result =
            std::make_shared<const DeviceComparison>(CompareDeviceWith(device, reference, false));
        RunOnUiThread([this, result, file] { Show(result, file); });
    };
}

void CompareCommand::Show(std::shared_ptr<const DeviceComparison> result, const ComparedFile& file) {
    // Listeners of finished run before the table exists; the queued call then runs exec from the
    // event loop, after the worker has ended.
    emit finished();
    QMetaObject::invokeMethod(
        this,
        [this, result, file] {
            CCompareDlg dialog(*result, file, window);
            dialog.exec();
        },
        Qt::QueuedConnection);
}
