#pragma once

#include <QObject>
#include <functional>
#include <memory>

class CDtuDevice;
class QWidget;
struct DeviceComparison;

// "比较设备与配置文件": the saved parameter set against what the device holds.
// The saved set is loaded into a block of its own and the device read into
// another, so the pages keep what they show. The read runs on the window's
// worker like "读取参数"; the table is shown once the worker has ended.
// UI thread only, except the work it hands out.
class CompareCommand : public QObject {
    Q_OBJECT
public:
    // `window` (the table's parent) and `device` must outlive this object.
    CompareCommand(QWidget* window, CDtuDevice& device);

    // The read and comparison to run on a worker, or an empty function, with
    // the reason in the device's log, when the saved set cannot be loaded.
    std::function<void()> Prepare();

signals:
    // On the UI thread once the worker's read is done; the table follows from
    // the event loop, so that no modal dialog holds the worker.
    void finished();

private:
    void Show(std::shared_ptr<const DeviceComparison> result);

    QWidget* window;
    CDtuDevice& device;
};
