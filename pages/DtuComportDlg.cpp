#include "pages/DtuComportDlg.h"

#include <QComboBox>

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/SerialPageIds.h"
#include "res/Templates.h"

namespace ids = serial_page;

namespace {

struct ListItems {
    int id;
    QStringList items;
};

}  // namespace

CDtuComportDlg::CDtuComportDlg(QWidget* parent) : CAtDlg(kSerialPage, parent) {
    const ListItems lists[] = {
        {ids::kBaud,
         {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600",
          "115200"}},
        {ids::kFlowControl, {"ON", "OFF"}},
        {ids::kDataBits, {"6", "7", "8"}},
        {ids::kParity, {"NONE", "ODD", "EVEN"}},
        {ids::kStopBits, {"1", "2"}},
    };
    for (const ListItems& list : lists) {
        auto* box = Get<QComboBox>(list.id);
        SetComboItems(box, list.items);
        box->setCurrentIndex(0);
    }
    LimitEdit(ids::kPacketInterval, ProgramDevice()->Params().packetInterval);
}

void CDtuComportDlg::LoadParams() {
    const DtuParams& p = ProgramDevice()->Params();
    SelectComboByText(ids::kBaud, FieldText(p.uartBaud));
    SelectComboByText(ids::kDataBits, FieldText(p.uartDataBits));
    SelectComboByText(ids::kFlowControl, FieldText(p.uartFlowControl));
    SelectComboByText(ids::kStopBits, FieldText(p.uartStopBits));
    SelectComboByText(ids::kParity, FieldText(p.uartParity));
    LoadEdit(ids::kPacketInterval, p.packetInterval);
}

void CDtuComportDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    GetComboText(ids::kBaud, p.uartBaud);
    GetComboText(ids::kDataBits, p.uartDataBits);
    GetComboText(ids::kFlowControl, p.uartFlowControl);
    GetComboText(ids::kStopBits, p.uartStopBits);
    StoreEdit(ids::kPacketInterval, p.packetInterval);
    GetComboText(ids::kParity, p.uartParity);
}
