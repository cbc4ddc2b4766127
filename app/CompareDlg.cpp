/*
 * Builds the comparison outcome dialog in code rather than from a template. It shows a summary
 * line, a read-only difference table only when the device was read and differs, and a default OK
 * button. Summary and the constructor test the same two conditions in the same order, so the table
 * appears exactly when the summary ends with a colon announcing it.
 */
#include "app/CompareDlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "params/DeviceComparison.h"

namespace {

constexpr int kMinimumWidth = 520;

QTableWidget* DifferenceTable(const std::vector<ParamDifference>& differences, const QString& fileWord,
                              QWidget* parent) {
    // One row per difference and three columns: parameter label, value in the file, value on the
    // device. The middle header is the file word, so the column names the set it came from.
    auto* table = new QTableWidget(static_cast<int>(differences.size()), 3, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("参数"), fileWord, QStringLiteral("设备")});
    table->setAccessibleName(QStringLiteral("不同的参数"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The loop bound is rowCount, which equals differences.size(), so each index is in range.
    for (int row = 0; row < table->rowCount(); ++row) {
        const ParamDifference& d = differences[static_cast<size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(d.label)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(d.expected)));
        table->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(d.device)));
    }
    return table;
}

QString Summary(const DeviceComparison& comparison, const QString& fileWord) {
    // A failed read is tested first: the differences are not consulted then, and the constructor
    // shows no table.
    if (!comparison.read) return QStringLiteral("读取设备参数失败,无法比较");
    if (comparison.differences.empty()) return QStringLiteral("设备参数与%1一致").arg(fileWord);
    // The first arg fills %1 and the second fills %2; for example, three differences give the
    // count 3 after the file word.
    return QStringLiteral("设备参数与%1有%2处不同:").arg(fileWord).arg(comparison.differences.size());
}

}  // namespace

CCompareDlg::CCompareDlg(const DeviceComparison& comparison, const ComparedFile& file, QWidget* parent)
    : QDialog(parent) {
    // Only the file's name goes into the title, not its folder, for example "a.ini" from any path
    // ending in it.
    setWindowTitle(QStringLiteral("比较设备与%1 - %2").arg(file.word, QFileInfo(file.path).fileName()));
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(Summary(comparison, file.word), this);
    layout->addWidget(summary);
    if (comparison.read && !comparison.differences.empty()) {
        QTableWidget* table = DifferenceTable(comparison.differences, file.word, this);
        // Makes the summary the table's label, tying the line that announces the differences to
        // the table that lists them.
        summary->setBuddy(table);
        layout->addWidget(table);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    // As the default button, OK is pressed by Enter, and it is the only way to accept the dialog.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
