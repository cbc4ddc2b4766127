#pragma once

#include <QDialog>
#include <QString>

struct DeviceComparison;

// The parameter set a comparison was made with: what the file is
// ("配置文件" or "参数文件") and where.
struct ComparedFile {
    QString word;
    QString path;
};

// The outcome of "比较设备与配置文件": a table of the fields in which the device
// differs from the saved parameter set (field, saved value, device value;
// passwords masked), or one line saying they are alike or that the device
// could not be read. The title names the file of the set. OK closes it.
class CCompareDlg : public QDialog {
    Q_OBJECT
public:
    CCompareDlg(const DeviceComparison& comparison, const ComparedFile& file, QWidget* parent);
};
