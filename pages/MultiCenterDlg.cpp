#include "pages/MultiCenterDlg.h"

#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "res/DataChannelPageIds.h"
#include "res/Templates.h"

namespace ids = data_channel_page;

namespace {

constexpr int kChannelCount = 1 + kExtraChannels;

struct ChannelEdits {
    int address;
    int port;
};
constexpr ChannelEdits kChannelEdits[kChannelCount] = {
    {ids::kChannel1Address, ids::kChannel1Port}, {ids::kChannel2Address, ids::kChannel2Port},
    {ids::kChannel3Address, ids::kChannel3Port}, {ids::kChannel4Address, ids::kChannel4Port},
    {ids::kChannel5Address, ids::kChannel5Port},
};

const QString kPortHeading = QStringLiteral("端口");

// The block's fields of channel `index` (0 for channel 1).
struct ChannelFields {
    char* address;
    size_t addressSize;
    char* port;
    size_t portSize;
};
ChannelFields FieldsOf(DtuParams& p, int index) {
    if (index == 0)
        return {p.channel1Address, sizeof p.channel1Address, p.channel1Port, sizeof p.channel1Port};
    DataChannel& channel = p.channels[index - 1];
    return {channel.address, sizeof channel.address, channel.port, sizeof channel.port};
}

}  // namespace

CMultiCenterDlg::CMultiCenterDlg(QWidget* parent) : CAtDlg(kDataChannelPage, parent) {
    // A port edit has no label of its own: it is named by its row and column.
    for (const ChannelEdits& edits : kChannelEdits)
        Control(edits.port)->setAccessibleName(Control(edits.address)->accessibleName() + ' ' + kPortHeading);
    DtuParams& p = ProgramDevice()->Params();
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelFields fields = FieldsOf(p, i);
        LimitEdit(kChannelEdits[i].address, fields.address);
        LimitEdit(kChannelEdits[i].port, fields.port);
    }
}

void CMultiCenterDlg::LoadParams() {
    DtuParams& p = ProgramDevice()->Params();
    SelectComboByText(ids::kProtocol, FieldText(p.channelProtocol));
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelFields fields = FieldsOf(p, i);
        LoadEdit(kChannelEdits[i].address, fields.address, fields.addressSize);
        LoadEdit(kChannelEdits[i].port, fields.port, fields.portSize);
    }
}

void CMultiCenterDlg::StoreParams() {
    DtuParams& p = ProgramDevice()->Params();
    GetComboText(ids::kProtocol, p.channelProtocol);
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelFields fields = FieldsOf(p, i);
        StoreEdit(kChannelEdits[i].address, fields.address, fields.addressSize);
        StoreEdit(kChannelEdits[i].port, fields.port, fields.portSize);
    }
}
