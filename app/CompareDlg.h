#pragma once

#include <QDialog>

struct DeviceComparison;

// The outcome of "比较设备与配置文件": a table of the fields in which the device
// differs from the saved parameter set (field, saved value, device value;
// passwords masked), or one line saying they are alike or that the device
// could not be read. OK closes it.
class CCompareDlg : public QDialog {
    Q_OBJECT
public:
    CCompareDlg(const DeviceComparison& comparison, QWidget* parent);
};
