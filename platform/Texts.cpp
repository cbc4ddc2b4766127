#include "platform/Texts.h"

#include <cstddef>
#include <iterator>

namespace {

struct TextEntry {
    TextId id;
    std::string_view zh;  // the text as the program shows it
};

using T = TextId;

// In the order of TextId; the check below refuses a table out of step.
constexpr TextEntry kTexts[] = {
    // --- opening a port -------------------------------------------------------
    {T::kReasonNoSuchPort, "原因:没有这个串口({0}),请检查串口名称和连接"},
    {T::kReasonPortBusy, "原因:串口{0}已被其他程序占用,请先关闭占用它的程序"},
    {T::kReasonExclusiveLeftBehind,
     "原因:串口{0}的独占标志是一个被强行结束的程序留下的,现在没有程序占用它,但只有管理员能打开它;"
     "请重新插拔适配器或重启提供该串口的程序,或以管理员身份打开一次"},
    {T::kReasonNotAPortName, "原因:{0}不是串口名称或终端设备路径,没有打开任何设备"},
    {T::kReasonOwnTerminal,
     "原因:{0}是本程序自己的终端(控制终端或标准输入输出),不能当作串口,没有打开任何设备"},
    {T::kReasonNoSpeed, "原因:没有设置波特率(BDRT为空或不是数字)"},
    {T::kReasonLineSettingsRefused, "原因:串口不接受线路设置(波特率,8位数据位,无校验,1位停止位)"},
    {T::kReasonOpenSystemError, "原因:打开串口时发生系统错误"},
    {T::kReasonJoinSerialGroup,
     "原因:没有权限打开串口{0},请把当前用户加入拥有该设备的用户组{1}(sudo usermod -aG {1} "
     "$USER),然后重新登录"},
    {T::kReasonNotInSerialGroup,
     "原因:没有权限打开串口{0}(所有者{1},用户组{2},权限{3}),该设备不属于串口用户组,请让管理员修改它的权限"},
    {T::kReasonAskAdministrator, "原因:没有权限打开串口{0},请让管理员检查该串口的访问权限"},
    {T::kLineStateUnreadable, "获取串口状态错误!"},
    {T::kLineStateNotApplied, "设置串口状态错误!"},
    {T::kLineSettingsUnreadable, "the line settings could not be read"},
    {T::kLineSettingsNotApplied, "the line settings could not be applied"},
    {T::kLineCarries8N1Only, "this line carries only 8 data bits, no parity, 1 stop bit"},
    {T::kLineNotOpen, "the port is not open"},
    {T::kDataBitsOutOfRange, "data bits must be 5 to 8, not {0}"},
    {T::kParityUnknown, "parity must be N, E or O, not {0}"},
    {T::kStopBitsOutOfRange, "stop bits must be 1 or 2, not {0}"},
    {T::kDemoPortDescription, "模拟DTU (quorvel-dtusim)"},
    // --- network ports --------------------------------------------------------
    {T::kReasonHostLookupTimedOut, "原因:解析主机名{0}超时"},
    {T::kReasonHostUnknown, "原因:无法解析主机名{0}({1})"},
    {T::kReasonHostWithoutAddress, "原因:主机名{0}没有地址"},
    {T::kReasonNotANetworkPortName,
     "原因:{0}不是有效的网络串口名称(应为tcp://主机:端口或rfc2217://主机:端口)"},
    {T::kReasonNoSocket, "原因:无法建立网络连接({0})"},
    {T::kReasonConnectTimedOut, "原因:连接{0}超时({1}秒内没有建立连接)"},
    {T::kReasonConnectRefused, "原因:{0}拒绝连接(该地址和端口上没有串口服务器在监听)"},
    {T::kReasonConnectFailed, "原因:无法连接{0}({1})"},
    {T::kReasonNoRfc2217, "原因:{0}不支持RFC 2217(拒绝了COM-PORT-OPTION),请用tcp://连接它"},
    {T::kReasonServerClosed, "原因:串口服务器{0}关闭了连接"},
    {T::kReasonServerClosedSaying, "原因:串口服务器{0}关闭了连接:{1}"},
    {T::kReasonNegotiationTimedOut, "原因:串口服务器{0}在{1}秒内没有完成协商"},
    // --- files ----------------------------------------------------------------
    {T::kSystemError, "系统错误:{0}"},
    {T::kNoReadPermission, "没有读取权限"},
    {T::kNoWritePermission, "没有写入权限"},
    {T::kReadOnlyFileSystem, "文件系统只读"},
    {T::kDiskFull, "磁盘空间不足"},
    {T::kFileTooLarge, "超出文件大小限制"},
    {T::kIsAFolder, "它是一个文件夹"},
    {T::kFolderMissing, "文件夹不存在"},
    {T::kNotEncodable, "内容无法按文件的编码写入"},
    {T::kPlantedSymlink, "它是其他用户在公共可写文件夹中放置的符号链接,不予跟随"},
    {T::kNotARegularFile, "它不是普通文件"},
    {T::kNotASettingsFile, "文件过大,不是配置文件"},
    {T::kFileMissing, "文件不存在"},
    // --- message boxes --------------------------------------------------------
    {T::kErrorCaption, "错误"},
    // --- the device link ------------------------------------------------------
    {T::kPortNotOpen, "串口没有打开"},
    {T::kPortOpened, "串口:{0}, 波特率:{1}, 打开成功"},
    {T::kPortOpenFailed, "串口:{0}, 波特率:{1}, 打开失败"},
    {T::kReason, "原因:{0}"},
    {T::kDeviceGone, "串口连接已断开"},
    {T::kDeviceGoneLine, "错误[005]:串口连接已断开..."},
    {T::kHandshakeTimedOut, "连接设备超时"},
    {T::kHandshakeStopped, "连接已停止"},
    {T::kConfigModeEntered, "进入配置模式成功"},
    {T::kCommandTooShort, "命令太短"},
    {T::kDeviceRefusedCommand, "设备拒绝了命令"},
    {T::kAnswerLineTooLong, "设备的应答行过长"},
    {T::kAnswerTimedOut, "设备应答超时"},
    {T::kSettingsUnreadable, "无法读取配置文件{0},{1}"},
    {T::kSettingsWriteFailed, "配置文件写入失败({0},{1})"},
    {T::kValueHoldsLineBreak, "{0}的值含有换行符"},
    {T::kValueNotWritable, "{0}无法写入"},
    {T::kSettingsSaveFailedLine, "错误[004]:{0}..."},
    {T::kCodePageUnknown, "警告:配置文件PC节CODEPAGE键的代码页\"{0}\"无法识别,仍使用{1}"},
    // --- the meter check ------------------------------------------------------
    {T::kModbusIllegalFunction, "非法功能"},
    {T::kModbusIllegalDataAddress, "非法数据地址"},
    {T::kModbusIllegalDataValue, "非法数据值"},
    {T::kModbusSlaveFailure, "从站设备故障"},
    {T::kModbusAcknowledge, "确认"},
    {T::kModbusSlaveBusy, "从站设备忙"},
    {T::kModbusMemoryParityError, "存储奇偶性差错"},
    {T::kModbusGatewayPathUnavailable, "不可用网关路径"},
    {T::kModbusGatewayTargetFailed, "网关目标设备响应失败"},
    {T::kModbusUnknownException, "未知异常"},
    {T::kModbusNoAnswer, "无应答"},
    {T::kModbusWrongLength, "长度错误: {0} 字节, 应为 {1}"},
    {T::kModbusBadCrc, "CRC错误"},
    {T::kModbusWrongField, "{0} {1}, 应为 {2}"},
    {T::kModbusSlaveField, "从站地址"},
    {T::kModbusFunctionField, "功能码"},
    {T::kModbusByteCountField, "字节数"},
    {T::kModbusException, "异常 {0} {1}"},
    {T::kModbusDamaged, "应答错误 {0}"},
    {T::kModbusNotReading, "function {0} is not a reading function (01 to 04): nothing is sent"},
    {T::kModbusPortGone, "the port went away"},
    {T::kModbusStopped, "stopped"},
    {T::kModbusNotSent, "the request could not be sent"},
    // --- parameter files ------------------------------------------------------
    {T::kSettingsFileWord, "配置文件"},
    {T::kParameterFileWord, "参数文件"},
    {T::kFileSaveStarted, "开始写入{0}..."},
    {T::kFileSaveDone, "写入{0}完成"},
    {T::kFileLoadStarted, "开始读取{0}..."},
    {T::kFileLoadDone, "读取{0}完成"},
    {T::kPasswordFileMadePrivate, "提示:文件中保存了密码,已取消其他用户的读写权限({0}改为{1})"},
    {T::kFileLoadFailedLine, "错误[006]:配置文件读取失败({0},{1})..."},
    {T::kNoSection, "文件中没有[{0}]节"},
    {T::kKeysMissing, "参数不完整,缺少{0}个键:{1}"},
    {T::kKeysMissingMore, "参数不完整,缺少{0}个键:{1}等"},
    {T::kValueHoldsNul, "{0}的值含有空字符(NUL)"},
    {T::kValueHoldsSeparator, "{0}的值含有\",\",设备命令用它分隔参数"},
    {T::kValueHoldsCommandEnd, "{0}的值含有\"#\",它会结束设备命令"},
    // --- reading and writing the parameters -----------------------------------
    {T::kReadFailedLine, "错误[001]:参数读取失败..."},
    {T::kValuesKeptLine, "读取未完成,页面和已有参数保持不变"},
    {T::kBadCollectAnswerLine, "错误[003]:采集指令读取失败..."},
    {T::kAnswerNotToQuery, "设备的回答不是所查询参数的回答"},
    {T::kQueryFailed, "查询命令失败"},
    {T::kBadCollectAnswer, "采集指令的回答格式不对"},
    {T::kNoAnswerTo, "设备没有回答{0}"},
    {T::kUartNotAcceptedLine, "错误[002]:参数写入失败..."},
    {T::kSettingNotTakenLine, "错误[002]:设备未接受设置{0},参数写入失败..."},
    {T::kSettingRefusedLine, "错误[002]:设备拒绝了设置{0},写入已停止:其余设置未发送,设备未重启..."},
    {T::kWriteStopped, "设备拒绝了设置,写入已停止"},
    {T::kNotAllSettingsTaken, "设备未接受全部设置"},
    {T::kUartNotAccepted, "设备没有接受串口设置,其余设置未发送"},
    {T::kWorkModeNotSent, "工作模式\"{0}\"不在协议类型表中,未写入工作模式,设备的工作模式保持不变"},
};

constexpr bool InIdOrder() {
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<size_t>(kTexts[i].id) != i) return false;
    return true;
}
static_assert(std::size(kTexts) == static_cast<size_t>(TextId::kCount), "a text for every name");
static_assert(InIdOrder(), "the table in the order of TextId");

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(pattern.size());
    for (size_t at = 0; at < pattern.size(); ++at) {
        const bool placeholder = pattern[at] == '{' && at + 2 < pattern.size() && IsDigit(pattern[at + 1]) &&
                                 pattern[at + 2] == '}';
        const size_t index = placeholder ? static_cast<size_t>(pattern[at + 1] - '0') : 0;
        if (placeholder && index < values.size()) {
            text += *(values.begin() + index);
            at += 2;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

std::string Text(TextId id, std::initializer_list<std::string_view> values) {
    const size_t index = static_cast<size_t>(id);
    if (index >= std::size(kTexts)) return {};
    return FillPlaceholders(kTexts[index].zh, values);
}
