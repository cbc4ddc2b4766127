#pragma once

#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "device/ModbusMaster.h"

struct DtuParams;
class PortBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "检测指令": checks the collection commands against a meter on a port of the
// PC, as the DTU will poll it, whatever the state of the DTU's link: the port
// the window holds open is not offered. The line settings start as the DTU's serial side
// (the meter's line) and may be changed here; nothing is stored. "开始" checks
// the selected rows, or all, one after another on a worker thread, each row
// showing its result as it arrives; "停止" ends the check at once. Commands
// with a function other than 01 to 04 are never sent.
//
// Threads: the widgets are the UI thread's; the worker only uses the line and
// posts each result to the UI thread. Closing the dialog stops and joins it.
class CMeterCheckDlg : public QDialog {
    Q_OBJECT
public:
    // Shows collection commands 0 to ValidCollectCount(params) - 1 of `params`,
    // the rows `selected` selected.
    CMeterCheckDlg(QWidget* parent, const DtuParams& params, const std::vector<int>& selected);
    ~CMeterCheckDlg() override;

    bool Running() const { return worker.joinable(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void LoadLine(const DtuParams& params);
    void FillRows(const DtuParams& params);
    MeterLine ChosenLine() const;
    void Start();
    void Stop();
    void ClearResults();
    void FitColumns();
    void ShowResult(int row, const Result& checked, const ModbusResult& result);
    void Finished(const Result& ended);
    void SetStatus(const QString& text);

    PortBox* ports = nullptr;
    QComboBox* portBox = nullptr;
    QComboBox* speedBox = nullptr;
    QComboBox* dataBitsBox = nullptr;
    QComboBox* parityBox = nullptr;
    QComboBox* stopBitsBox = nullptr;
    QSpinBox* timeoutBox = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QLabel* status = nullptr;

    std::vector<ModbusRequest> requests;  // one per row
    std::vector<int> unsentRows;          // of the running check, without a result yet
    std::unique_ptr<SerialLine> line;     // open while the worker runs
    std::atomic<bool> stopRequested = false;
    std::thread worker;
};
