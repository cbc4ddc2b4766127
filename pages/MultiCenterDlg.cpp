/*
 * Builds the data channel page: one shared protocol choice plus an address and port edit for each
 * of five channels. Channel 1 is bound to its own fields and channels 2 to 5 to the entries of
 * `channels`. Each port edit also gets an accessible name built from its row's address name.
 */
#include "pages/MultiCenterDlg.h"

#include <string>

#include "res/DataChannelPageIds.h"
#include "ui/Controls.h"

namespace ids = data_channel_page;

namespace {

constexpr FieldBinding kBindings[] = {
    {ids::kProtocol, "channelProtocol", Bind::Choice},
    {ids::kChannel1Address, "channel1Address", Bind::Text},
    {ids::kChannel1Port, "channel1Port", Bind::Text},
    {ids::kChannel2Address, "channels[0].address", Bind::Text},
    {ids::kChannel2Port, "channels[0].port", Bind::Text},
    {ids::kChannel3Address, "channels[1].address", Bind::Text},
    {ids::kChannel3Port, "channels[1].port", Bind::Text},
    {ids::kChannel4Address, "channels[2].address", Bind::Text},
    {ids::kChannel4Port, "channels[2].port", Bind::Text},
    {ids::kChannel5Address, "channels[3].address", Bind::Text},
    {ids::kChannel5Port, "channels[3].port", Bind::Text},
};

struct ChannelRow {
    int address;
    int port;
};
// Pairs each row's address edit with its port edit for the naming loop; the pairing is all the
// constructor uses.
constexpr ChannelRow kRows[] = {
    {ids::kChannel1Address, ids::kChannel1Port}, {ids::kChannel2Address, ids::kChannel2Port},
    {ids::kChannel3Address, ids::kChannel3Port}, {ids::kChannel4Address, ids::kChannel4Port},
    {ids::kChannel5Address, ids::kChannel5Port},
};

constexpr char kPortHeading[] = "端口";

}  // namespace

CMultiCenterDlg::CMultiCenterDlg(Controls& controls, DtuParams& params)
    : CAtDlg(controls, params, kBindings) {
    // A port edit has no label of its own: it is named by its row and column.
    for (const ChannelRow& row : kRows)
        controls.SetAccessibleName(row.port, controls.AccessibleName(row.address) + ' ' + kPortHeading);
}
