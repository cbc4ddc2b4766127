#include "app/CompareDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "params/DeviceComparison.h"

namespace {

constexpr int kMinimumWidth = 520;

QTableWidget* DifferenceTable(const std::vector<ParamDifference>& differences, QWidget* parent) {
    auto* table = new QTableWidget(static_cast<int>(differences.size()), 3, parent);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("参数"), QStringLiteral("配置文件"), QStringLiteral("设备")});
    table->setAccessibleName(QStringLiteral("不同的参数"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < table->rowCount(); ++row) {
        const ParamDifference& d = differences[static_cast<size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(d.label)));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(d.expected)));
        table->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(d.device)));
    }
    return table;
}

QString Summary(const DeviceComparison& comparison) {
    if (!comparison.read) return QStringLiteral("读取设备参数失败,无法比较");
    if (comparison.differences.empty()) return QStringLiteral("设备参数与配置文件一致");
    return QStringLiteral("设备参数与配置文件有%1处不同:").arg(comparison.differences.size());
}

}  // namespace

CCompareDlg::CCompareDlg(const DeviceComparison& comparison, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("比较设备与配置文件"));
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(Summary(comparison), this);
    layout->addWidget(summary);
    if (comparison.read && !comparison.differences.empty()) {
        QTableWidget* table = DifferenceTable(comparison.differences, this);
        summary->setBuddy(table);
        layout->addWidget(table);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
