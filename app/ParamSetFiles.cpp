/*
 * Runs the file dialogs for opening and saving a parameter set, remembers the chosen path, and
 * hands the load or save itself to the device's parameter file functions.
 */
#include "app/ParamSetFiles.h"

#include <QDir>
#include <QFileDialog>

#include "device/DtuDevice.h"
#include "params/ParamFile.h"

namespace {

const QString kFilter = QStringLiteral("参数文件 (*.ini);;所有文件 (*)");

}  // namespace

bool ParamSetFiles::Open() {
    const QString start = lastPath.isEmpty() ? QDir::homePath() : lastPath;
    const QString path =
        QFileDialog::getOpenFileName(dialogParent, QStringLiteral("打开参数文件"), start, kFilter);
    if (path.isEmpty()) return false;
    lastPath = path;
    return LoadParamFileFrom(device, path.toStdString(), ParamFileWording::kParameterFile).ok();
}

bool ParamSetFiles::SaveAs(const std::function<void()>& beforeSave) {
    // The first save suggests a file of that name in the home directory; later ones start at the
    // last path.
    const QString start = lastPath.isEmpty() ? QDir::home().filePath(QStringLiteral("参数.ini")) : lastPath;
    const QString path =
        QFileDialog::getSaveFileName(dialogParent, QStringLiteral("参数另存为"), start, kFilter);
    if (path.isEmpty()) return false;
    lastPath = path;
    // Runs only once a file is chosen, so a cancelled dialog stores nothing.
    beforeSave();
    return SaveParamFileTo(device, path.toStdString(), ParamFileWording::kParameterFile).ok();
}
