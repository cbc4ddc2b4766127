#include "pages/DtuComportDlg.h"

#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/Templates.h"

namespace {

constexpr int kBaudList = 1029;
constexpr int kDataBitsList = 1031;
constexpr int kParityList = 1014;
constexpr int kStopBitsList = 1015;
constexpr int kFlowControlList = 1030;
constexpr int kPacketIntervalEdit = 1032;

struct ListItems {
    int id;
    QStringList items;
};

}  // namespace

CDtuComportDlg::CDtuComportDlg(QWidget* parent) : CAtDlg(kSerialPage, parent) {
    const ListItems lists[] = {
        {kBaudList,
         {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600",
          "115200"}},
        {kFlowControlList, {"ON", "OFF"}},
        {kDataBitsList, {"6", "7", "8"}},
        {kParityList, {"NONE", "ODD", "EVEN"}},
        {kStopBitsList, {"1", "2"}},
    };
    for (const ListItems& list : lists) {
        auto* box = Get<QComboBox>(list.id);
        SetComboItems(box, list.items);
        box->setCurrentIndex(0);
    }
    LimitEdit(kPacketIntervalEdit, ProgramDevice()->Params().packetInterval);
}

void CDtuComportDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    SelectComboByText(kBaudList, FieldText(p.uartBaud));
    SelectComboByText(kDataBitsList, FieldText(p.uartDataBits));
    SelectComboByText(kFlowControlList, FieldText(p.uartFlowControl));
    SelectComboByText(kStopBitsList, FieldText(p.uartStopBits));
    SelectComboByText(kParityList, FieldText(p.uartParity));
    LoadEdit(kPacketIntervalEdit, p.packetInterval);
}

void CDtuComportDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    GetComboText(kBaudList, p.uartBaud);
    GetComboText(kDataBitsList, p.uartDataBits);
    GetComboText(kFlowControlList, p.uartFlowControl);
    GetComboText(kStopBitsList, p.uartStopBits);
    StoreEdit(kPacketIntervalEdit, p.packetInterval);
    GetComboText(kParityList, p.uartParity);
}
