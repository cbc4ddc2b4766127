#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/CompareDlg.h"
#include "params/ParamFile.h"

class CDtuDevice;
class QWidget;
struct DeviceComparison;

// "比较设备与配置文件": the parameter set last loaded or saved in the window
// (the settings file's until another is) against what the device holds.
// The set is loaded into a block of its own and the device read into
// another, so the pages keep what they show. The read runs on the window's
// worker like "读取参数"; the table is shown once the worker has ended, its
// title naming the file. UI thread only, except the work it hands out.
class CompareCommand : public QObject {
    Q_OBJECT
public:
    // `window` (the table's parent) and `device` must outlive this object.
    CompareCommand(QWidget* window, CDtuDevice& device);

    // The set to compare with from now on: the file at `path` (a parameter
    // file), or the settings file for an empty `path`.
    void CompareWith(const QString& path, ParamFileWording wording);

    // The read and comparison to run on a worker, or an empty function, with
    // the reason in the device's log, when the set cannot be loaded.
    std::function<void()> Prepare();

signals:
    // On the UI thread once the worker's read is done; the table follows from
    // the event loop, so that no modal dialog holds the worker.
    void finished();

private:
    void Show(std::shared_ptr<const DeviceComparison> result, const ComparedFile& file);

    QWidget* window;
    CDtuDevice& device;
    QString referencePath;  // empty: the settings file, wherever it is at the time
    ParamFileWording wording = ParamFileWording::kSettingsFile;
};
