/*
 * Builds the serial page. It binds six controls to the block's serial-line fields and packet
 * interval, then fills each drop-down with its fixed items and selects the first before any load
 * runs.
 */
#include "pages/DtuComportDlg.h"

#include <string>
#include <vector>

#include "res/SerialPageIds.h"
#include "ui/Controls.h"

namespace ids = serial_page;

namespace {

constexpr FieldBinding kBindings[] = {
    {ids::kBaud, "uartBaud", Bind::Choice},
    {ids::kDataBits, "uartDataBits", Bind::Choice},
    {ids::kFlowControl, "uartFlowControl", Bind::Choice},
    {ids::kStopBits, "uartStopBits", Bind::Choice},
    {ids::kPacketInterval, "packetInterval", Bind::Text},
    {ids::kParity, "uartParity", Bind::Choice},
};

struct ListItems {
    int id;
    std::vector<std::string> items;
};

}  // namespace

CDtuComportDlg::CDtuComportDlg(Controls& controls, DtuParams& params) : CAtDlg(controls, params, kBindings) {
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
        controls.SetItems(list.id, list.items);
        // With item 0 selected, a list whose field matches no item on load keeps showing that
        // first item, since LoadBindings changes a Choice only on a match.
        controls.Select(list.id, 0);
    }
}
