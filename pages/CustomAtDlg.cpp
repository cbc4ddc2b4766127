#include "pages/CustomAtDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <thread>

#include "app/UiThread.h"
#include "device/DtuDevice.h"
#include "device/FreeCommandLine.h"
#include "params/ProgramDevice.h"
#include "res/CustomCommandPageIds.h"
#include "res/Templates.h"

CCustomAtDlg* g_customAtDlg = nullptr;

namespace {

struct Row {
    int tick;
    int edit;
};
namespace ids = custom_command_page;
constexpr Row kRowIds[CCustomAtDlg::kRows] = {{ids::kTick1, ids::kLine1},
                                              {ids::kTick2, ids::kLine2},
                                              {ids::kTick3, ids::kLine3},
                                              {ids::kTick4, ids::kLine4},
                                              {ids::kTick5, ids::kLine5}};

}  // namespace

CCustomAtDlg::CCustomAtDlg(QWidget* parent) : CAtDlg(kCustomCommandPage, parent) {
    for (int row = 0; row < kRows; ++row) {
        auto* tick = Get<QCheckBox>(kRowIds[row].tick);
        // The check box is the row's label; what a tick does beyond "发送" is
        // said beside the list, and read out with the box.
        Control(kRowIds[row].edit)->setAccessibleName(tick->accessibleName());
        tick->setAccessibleDescription(Get<QLabel>(ids::kTickedHint)->text());
        connect(tick, &QCheckBox::clicked, this, [this, row] { EnableRow(row); });
    }
    connect(Get<QPushButton>(ids::kSend), &QPushButton::clicked, this, &CCustomAtDlg::OnSendClicked);
}

void CCustomAtDlg::LoadParams() {
    for (int row = 0; row < kRows; ++row) EnableRow(row);
}

void CCustomAtDlg::EnableRow(int row) {
    Control(kRowIds[row].edit)->setEnabled(Get<QCheckBox>(kRowIds[row].tick)->isChecked());
}

std::vector<std::string> CCustomAtDlg::TickedLines() const {
    std::vector<std::string> lines;
    for (const Row& row : kRowIds) {
        if (!Get<QCheckBox>(row.tick)->isChecked()) continue;
        std::string line = FreeCommandLine(Get<QLineEdit>(row.edit)->text().toStdString());
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

void CCustomAtDlg::SendCommands() {
    CDtuDevice* device = ProgramDevice();
    std::vector<std::string> lines;
    RunOnUiThread([&] { lines = TickedLines(); });
    for (const std::string& line : lines) {
        // An unplugged adapter (or a port the window closed because of it)
        // would answer every further line with an error box of its own.
        if (!device->IsOpen() || device->DeviceGone()) break;
        char reply[CDtuDevice::kReplySize] = {};
        // A line that did not go out whole leaves the device a cut command: nothing follows it.
        if (device->SendCommand(line.c_str(), reply).status() == Status::kPartlySent) break;
    }
}

// Five lines take up to two seconds. They are sent on a helper thread while
// this thread keeps the window painted and serves the helper's log lines; the
// window takes no input meanwhile, so nothing else can reach the port.
void CCustomAtDlg::OnSendClicked() {
    QWidget* mainWindow = window();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    mainWindow->setEnabled(false);
    std::atomic<bool> done{false};
    std::thread sender([this, &done] {
        SendCommands();
        done = true;
    });
    WaitServingEvents([&done] { return done.load(); });
    sender.join();
    mainWindow->setEnabled(true);
    if (focus) focus->setFocus();
}
