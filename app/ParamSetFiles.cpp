// Parameter sets per customer: the block saved to, and loaded from, a
// parameter file the user chooses, in the form of the settings file's section "AT".

#include <QDir>
#include <QFileDialog>

#include "app/VelquinDlg.h"
#include "device/DtuDevice.h"
#include "params/ParamFile.h"

namespace {

const QString kFilter = QStringLiteral("参数文件 (*.ini);;所有文件 (*)");

}  // namespace

void CVelquinDlg::OnOpenParamSet() {
    const QString start = paramSetPath.isEmpty() ? QDir::homePath() : paramSetPath;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开参数文件"), start, kFilter);
    if (path.isEmpty()) return;
    paramSetPath = path;
    // A load that failed leaves the block and what the page shows as they were.
    if (LoadParamFileFrom(*device, path.toStdString(), ParamFileWording::kParameterFile)) LoadCurrentPage();
}

void CVelquinDlg::OnSaveParamSetAs() {
    const QString start =
        paramSetPath.isEmpty() ? QDir::home().filePath(QStringLiteral("参数.ini")) : paramSetPath;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("参数另存为"), start, kFilter);
    if (path.isEmpty()) return;
    paramSetPath = path;
    StoreCurrentPage();
    static_cast<void>(
        SaveParamFileTo(*device, path.toStdString(), ParamFileWording::kParameterFile));  // said in the log
}
