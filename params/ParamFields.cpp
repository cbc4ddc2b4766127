#include "params/ParamFields.h"

#include <charconv>
#include <cstring>

namespace {

constexpr ValueRange kPortRange{1, 65535};
constexpr ValueRange kHeartbeatRange{0, 65535};
constexpr ValueRange kReconnectRange{1, 65535};
constexpr ValueRange kPacketIntervalRange{20, 2000};
// Lengths the pages state that are shorter than their fields' room.
constexpr size_t kSmsNumberBytes = 21;
constexpr size_t kPhoneBytes = 20;

// One row of the table: the defaults say a text sent alone in its command,
// taking as many bytes as its field holds.
struct Row {
    std::string name;
    FieldRef field;
    std::string label;
    DeviceForm form = DeviceForm::Text;
    bool sharesCommand = false;
    std::optional<ValueRange> range = std::nullopt;
    size_t maxBytes = 0;  // 0: the field's room
    bool secret = false;
    size_t index = 0;
};

NamedField Field(Row row) {
    const size_t maxBytes = row.maxBytes != 0 ? row.maxBytes : row.field.room;
    return NamedField{std::move(row.name),  row.field,         row.form,  row.index, row.secret,
                      std::move(row.label), row.sharesCommand, row.range, maxBytes};
}

// A number the writer settles; no page shows it and no value is typed into it.
NamedField Number(std::string name, std::string label, DeviceForm form, size_t index = 0) {
    return NamedField{.name = std::move(name),
                      .field = FieldRef{nullptr, 0, false},
                      .form = form,
                      .index = index,
                      .label = std::move(label)};
}

std::string Entry(std::string_view table, size_t index) {
    return std::string(table) + "[" + std::to_string(index) + "]";
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::vector<NamedField> NamedFields(DtuParams& p) {
    using F = DeviceForm;
    std::vector<NamedField> fields = {
        Field({.name = "uartBaud", .field = TextField(p.uartBaud), .label = "波特率", .sharesCommand = true}),
        Field({.name = "uartFlowControl",
               .field = TextField(p.uartFlowControl),
               .label = "流控位",
               .form = F::NotReported}),
        Field({.name = "uartDataBits",
               .field = TextField(p.uartDataBits),
               .label = "数据位",
               .sharesCommand = true}),
        Field({.name = "uartParity", .field = TextField(p.uartParity), .label = "校验位", .form = F::Parity}),
        Field({.name = "uartStopBits",
               .field = TextField(p.uartStopBits),
               .label = "停止位",
               .sharesCommand = true}),
        Field({.name = "channelProtocol",
               .field = TextField(p.channelProtocol),
               .label = "通讯方式",
               .sharesCommand = true}),
        Field({.name = "apn", .field = TextField(p.apn), .label = "GPRS访问接入点", .sharesCommand = true}),
        Field({.name = "apnUser",
               .field = TextField(p.apnUser),
               .label = "GPRS访问用户名",
               .sharesCommand = true}),
        Field({.name = "apnPassword",
               .field = TextField(p.apnPassword),
               .label = "GPRS访问密码",
               .sharesCommand = true,
               .secret = true}),
        Field({.name = "channel1Address",
               .field = TextField(p.channel1Address),
               .label = "数据通道1 域名/IP地址",
               .sharesCommand = true}),
        Field({.name = "channel1Port",
               .field = TextField(p.channel1Port),
               .label = "数据通道1 端口",
               .sharesCommand = true,
               .range = kPortRange}),
        Field(
            {.name = "dtuId", .field = TextField(p.dtuId), .label = "DTU身份识别码", .sharesCommand = true}),
        Field({.name = "dtuIdHex",
               .field = FlagField(p.dtuIdHex),
               .label = "DTU身份识别码 HEX",
               .form = F::Flag,
               .sharesCommand = true}),
        Field({.name = "heartbeatInterval",
               .field = TextField(p.heartbeatInterval),
               .label = "心跳包发送间隔",
               .range = kHeartbeatRange}),
        Field({.name = "heartbeatContent",
               .field = TextField(p.heartbeatContent),
               .label = "自定义心跳包",
               .sharesCommand = true}),
        Field({.name = "heartbeatHex",
               .field = FlagField(p.heartbeatHex),
               .label = "自定义心跳包 HEX",
               .form = F::Flag,
               .sharesCommand = true}),
        Field({.name = "dtuPhone",
               .field = TextField(p.dtuPhone),
               .label = "DTU电话号码",
               .form = F::Phone,
               .maxBytes = kPhoneBytes}),
        Field({.name = "packetInterval",
               .field = TextField(p.packetInterval),
               .label = "数据包间隔时间",
               .form = F::Optional,
               .range = kPacketIntervalRange}),
        Field({.name = "debugMode",
               .field = TextField(p.debugMode),
               .label = "调试信息",
               .form = F::DebugMode}),
        Field({.name = "workMode", .field = TextField(p.workMode), .label = "协议类型", .form = F::WorkMode}),
        Field({.name = "reconnectInterval",
               .field = TextField(p.reconnectInterval),
               .label = "重连接时间间隔",
               .range = kReconnectRange}),
    };
    for (size_t i = 0; i < kSmsAuthNumbers; ++i) {
        fields.push_back(Field({.name = Entry("smsAuthNumbers", i),
                                .field = TextField(p.smsAuthNumbers[i]),
                                .label = "服务授权号码" + std::to_string(i + 1),
                                .sharesCommand = true,
                                .maxBytes = kSmsNumberBytes}));
    }
    fields.push_back(Field({.name = "smsPassword",
                            .field = TextField(p.smsPassword),
                            .label = "授权服务密码",
                            .form = F::SmsPassword,
                            .sharesCommand = true,
                            .secret = true}));
    fields.push_back(Field({.name = "smsAuthEnabled",
                            .field = FlagField(p.smsAuthEnabled),
                            .label = "短信服务授权",
                            .form = F::Flag,
                            .sharesCommand = true}));
    for (size_t i = 0; i < kExtraChannels; ++i) {
        const std::string channel = Entry("channels", i);
        const std::string label = "数据通道" + std::to_string(kFirstExtraChannel + static_cast<int>(i));
        fields.push_back(Number(channel + ".enabled", label + " 启用", F::ChannelInUse, i));
        fields.push_back(Field({.name = channel + ".address",
                                .field = TextField(p.channels[i].address),
                                .label = label + " 域名/IP地址",
                                .form = F::ChannelText,
                                .sharesCommand = true,
                                .index = i}));
        fields.push_back(Field({.name = channel + ".port",
                                .field = TextField(p.channels[i].port),
                                .label = label + " 端口",
                                .form = F::ChannelText,
                                .sharesCommand = true,
                                .range = kPortRange,
                                .index = i}));
    }
    fields.push_back(Field({.name = "reportInterval",
                            .field = TextField(p.reportInterval),
                            .label = "上报间隔",
                            .sharesCommand = true}));
    fields.push_back(Field({.name = "collectInterval",
                            .field = TextField(p.collectInterval),
                            .label = "采集间隔",
                            .sharesCommand = true}));
    fields.push_back(Number("collectCount", "采集指令数", F::CollectCount));
    for (size_t i = 0; i < kCollectCmdSlots; ++i) {
        CollectCmd& cmd = p.collectCmds[i];
        const std::string entry = Entry("collectCmds", i);
        const std::string label = "采集指令" + std::to_string(i + 1) + " ";
        const auto part = [&](const char* name, FieldRef field, const char* what, DeviceForm form) {
            return Field({.name = entry + name,
                          .field = field,
                          .label = label + what,
                          .form = form,
                          .sharesCommand = true,
                          .index = i});
        };
        fields.push_back(part(".deviceAddress", TextField(cmd.deviceAddress), "设备地址", F::Byte));
        fields.push_back(part(".functionCode", TextField(cmd.functionCode), "功能码", F::HexByte));
        fields.push_back(part(".registerAddress", TextField(cmd.registerAddress), "寄存器地址", F::Word));
        fields.push_back(part(".registerCount", TextField(cmd.registerCount), "寄存器数量", F::Word));
        fields.push_back(part(".preamble", TextField(cmd.preamble), "前导码", F::Text));
        fields.push_back(part(".preambleType", TextField(cmd.preambleType), "前导码格式", F::Flag));
    }
    return fields;
}

const NamedField* FindNamedField(const std::vector<NamedField>& fields, std::string_view name) {
    for (const NamedField& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

bool IsCollectCmdField(const NamedField& field) {
    return field.name.starts_with("collectCmds[");
}

const NamedField* FindFieldAt(const std::vector<NamedField>& fields, const char* area) {
    for (const NamedField& field : fields)
        if (field.field.area != nullptr && field.field.area == area) return &field;
    return nullptr;
}

ValueFault SyntaxFault(const NamedField& field, std::string_view value) {
    switch (field.form) {
        case DeviceForm::Text:
        case DeviceForm::Flag:
        case DeviceForm::Optional:
        case DeviceForm::Phone:
        case DeviceForm::SmsPassword:
        case DeviceForm::ChannelText:
            break;
        default:
            return ValueFault::None;
    }
    if (value.find('#') != std::string_view::npos) return ValueFault::CommandEnd;
    if (field.sharesCommand && value.find(',') != std::string_view::npos) return ValueFault::Separator;
    return ValueFault::None;
}

ValueFault RangeFault(const NamedField& field, std::string_view value) {
    if (!field.range) return ValueFault::None;
    const bool emptyNotSent = field.form == DeviceForm::Optional || field.form == DeviceForm::ChannelText;
    if (value.empty() && emptyNotSent) return ValueFault::None;
    int64_t number = 0;
    if (!IsDigits(value) ||
        std::from_chars(value.data(), value.data() + value.size(), number).ec != std::errc())
        return ValueFault::NotInRange;
    return number >= field.range->min && number <= field.range->max ? ValueFault::None
                                                                    : ValueFault::NotInRange;
}

ValueFault WriteFault(const NamedField& field, std::string_view value) {
    const ValueFault syntax = SyntaxFault(field, value);
    return syntax != ValueFault::None ? syntax : RangeFault(field, value);
}

std::string_view TextOf(const FieldRef& field) {
    if (!field.terminated) return std::string_view(field.area, field.area[0] ? 1 : 0);
    return std::string_view(field.area, strnlen(field.area, field.Capacity()));
}
