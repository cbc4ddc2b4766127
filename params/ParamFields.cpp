#include "params/ParamFields.h"

namespace {

NamedField Text(std::string name, FieldRef field, DeviceForm form = DeviceForm::Text) {
    return NamedField{std::move(name), field, form};
}

NamedField Secret(std::string name, FieldRef field, DeviceForm form = DeviceForm::Text) {
    return NamedField{std::move(name), field, form, 0, true};
}

std::string Entry(std::string_view table, size_t index) {
    return std::string(table) + "[" + std::to_string(index) + "]";
}

}  // namespace

std::vector<NamedField> NamedFields(DtuParams& p) {
    std::vector<NamedField> fields = {
        Text("uartBaud", TextField(p.uartBaud)),
        Text("uartFlowControl", TextField(p.uartFlowControl), DeviceForm::NotReported),
        Text("uartDataBits", TextField(p.uartDataBits)),
        Text("uartParity", TextField(p.uartParity), DeviceForm::Parity),
        Text("uartStopBits", TextField(p.uartStopBits)),
        Text("channelProtocol", TextField(p.channelProtocol)),
        Text("apn", TextField(p.apn)),
        Text("apnUser", TextField(p.apnUser)),
        Secret("apnPassword", TextField(p.apnPassword)),
        Text("channel1Address", TextField(p.channel1Address)),
        Text("channel1Port", TextField(p.channel1Port)),
        Text("dtuId", TextField(p.dtuId)),
        Text("dtuIdHex", FlagField(p.dtuIdHex), DeviceForm::Flag),
        Text("heartbeatInterval", TextField(p.heartbeatInterval)),
        Text("heartbeatContent", TextField(p.heartbeatContent)),
        Text("heartbeatHex", FlagField(p.heartbeatHex), DeviceForm::Flag),
        Text("dtuPhone", TextField(p.dtuPhone), DeviceForm::Phone),
        Text("packetInterval", TextField(p.packetInterval), DeviceForm::Optional),
        Text("debugMode", TextField(p.debugMode), DeviceForm::DebugMode),
        Text("workMode", TextField(p.workMode), DeviceForm::WorkMode),
        Text("reconnectInterval", TextField(p.reconnectInterval)),
    };
    for (size_t i = 0; i < kSmsAuthNumbers; ++i)
        fields.push_back(Text(Entry("smsAuthNumbers", i), TextField(p.smsAuthNumbers[i])));
    fields.push_back(Secret("smsPassword", TextField(p.smsPassword), DeviceForm::SmsPassword));
    fields.push_back(Text("smsAuthEnabled", FlagField(p.smsAuthEnabled), DeviceForm::Flag));
    for (size_t i = 0; i < kExtraChannels; ++i) {
        const std::string channel = Entry("channels", i);
        fields.push_back({channel + ".enabled", FieldRef{nullptr, 0, false}, DeviceForm::ChannelInUse, i});
        fields.push_back(
            {channel + ".address", TextField(p.channels[i].address), DeviceForm::ChannelText, i});
        fields.push_back({channel + ".port", TextField(p.channels[i].port), DeviceForm::ChannelText, i});
    }
    fields.push_back(Text("reportInterval", TextField(p.reportInterval)));
    fields.push_back(Text("collectInterval", TextField(p.collectInterval)));
    fields.push_back({"collectCount", FieldRef{nullptr, 0, false}, DeviceForm::CollectCount});
    for (size_t i = 0; i < kCollectCmdSlots; ++i) {
        CollectCmd& cmd = p.collectCmds[i];
        const std::string entry = Entry("collectCmds", i);
        fields.push_back({entry + ".deviceAddress", TextField(cmd.deviceAddress), DeviceForm::Byte, i});
        fields.push_back({entry + ".functionCode", TextField(cmd.functionCode), DeviceForm::HexByte, i});
        fields.push_back({entry + ".registerAddress", TextField(cmd.registerAddress), DeviceForm::Word, i});
        fields.push_back({entry + ".registerCount", TextField(cmd.registerCount), DeviceForm::Word, i});
        fields.push_back({entry + ".preamble", TextField(cmd.preamble), DeviceForm::Text, i});
        fields.push_back({entry + ".preambleType", TextField(cmd.preambleType), DeviceForm::Flag, i});
    }
    return fields;
}

const NamedField* FindNamedField(const std::vector<NamedField>& fields, std::string_view name) {
    for (const NamedField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}
