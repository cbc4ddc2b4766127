#pragma once

#include <QString>
#include <functional>

class CDtuDevice;
class QWidget;

// Parameter sets per customer: the block saved to, and loaded from, a
// parameter file the user chooses in a file dialog, in the form of the
// settings file's section "AT". The dialogs start at the file last opened or
// saved. UI thread only.
class ParamSetFiles {
public:
    // `dialogParent` and `device` must outlive this object.
    ParamSetFiles(QWidget* dialogParent, CDtuDevice& device) : dialogParent(dialogParent), device(device) {}

    // "打开参数文件...": true when a chosen file was loaded into the block. A
    // load that failed leaves the block as it was.
    bool Open();
    // "参数另存为...": `beforeSave` runs once a file is chosen, before the
    // block is written (the window stores its visible page there). True when
    // the block was saved; a failure is said in the log.
    bool SaveAs(const std::function<void()>& beforeSave);

    // The file last opened or saved; empty before the first.
    QString LastPath() const { return lastPath; }

private:
    QWidget* dialogParent;
    CDtuDevice& device;
    QString lastPath;
};
