/*
 * Holds the Chinese table of texts in the order of TextId and turns a name into a finished text.
 * Text asks TextPattern for the pattern in the language in use; TextPattern prefers the English
 * table's entry when English is chosen and that entry is not empty, and otherwise falls back to
 * this table. FillPlaceholders then replaces {0} to {9} with the given values. The table's order
 * is checked at compile time, which is what lets a name be used directly as an index with no
 * search. Patterns are views of string literals with static storage, so only the filled result is
 * newly allocated.
 */
#include "platform/Texts.h"

#include <cstddef>
#include <iterator>

#include "platform/TextEntry.h"

namespace {

using T = TextId;

// In the order of TextId; the check below refuses a table out of step.
constexpr TextEntry kTexts[] = {
    // --- opening a port ------------------------------------------------------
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
    // --- network ports -------------------------------------------------------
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
    {T::kReasonNotAnIpv4Address, "原因:{0}不是有效的IPv4地址(应为四个0到255的十进制数,如192.168.1.10)"},
    // --- files ---------------------------------------------------------------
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
    {T::kUtf16LeUndecodable, "文件是UTF-16LE编码,但其中的字节不成字符(字节数为奇数或编码无效),无法读取"},
    {T::kUtf16BeUnsupported, "文件是UTF-16BE编码,无法读取;请存为GBK、UTF-8或UTF-16LE"},
    {T::kNamedEncodingUnusable, "文件第一行指明的编码{0}无法使用"},
    // --- message boxes -------------------------------------------------------
    {T::kErrorCaption, "错误"},
    {T::kOkButton, "确定"},
    // --- the device link -----------------------------------------------------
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
    {T::kCommandPartlySentLine, "命令未完整发出(已发出{0}/{1}字节,写入超时),未等待应答"},
    {T::kCommandPartlySent, "命令未完整发出"},
    {T::kNoAnswerWithin, "设备{0}毫秒内没有应答"},
    {T::kCommandLineNotEncodable, "命令行\"{0}\"含有设备代码页({1})没有的字符"},
    {T::kSettingsUnreadable, "无法读取配置文件{0},{1}"},
    {T::kReasonSettingsFileMissing, "原因:配置文件{0}不存在,其中的串口(COM)和波特率(BDRT)无从读取"},
    {T::kFileWriteFailed, "{0}写入失败({1},{2})"},
    {T::kValueHoldsLineBreak, "{0}的值含有换行符"},
    {T::kValueNotWritable, "{0}无法写入"},
    {T::kSettingsSaveFailedLine, "错误[004]:{0}..."},
    {T::kCodePageUnknown, "警告:配置文件PC节CODEPAGE键的代码页\"{0}\"无法识别,仍使用{1}"},
    // --- the meter check -----------------------------------------------------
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
    // --- parameter files -----------------------------------------------------
    {T::kSettingsFileWord, "配置文件"},
    {T::kParameterFileWord, "参数文件"},
    {T::kFileSaveStarted, "开始写入{0}..."},
    {T::kFileSaveDone, "写入{0}完成({1})"},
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
    {T::kValueNotEncodable, "{0}的值含有设备代码页({1})没有的字符"},
    {T::kFieldHoldsSeparator, "{0}不能含有\",\":设备命令用它分隔参数"},
    {T::kFieldHoldsCommandEnd, "{0}不能含有\"#\":它会结束设备命令"},
    {T::kFieldOutOfRange, "{0}应为整数{1}~{2}"},
    // --- reading and writing the parameters ----------------------------------
    {T::kReadFailedLine, "错误[001]:参数读取失败..."},
    {T::kValuesKeptLine, "读取未完成,页面和已有参数保持不变"},
    {T::kReadDone, "读取设备参数完成"},
    {T::kWriteDone, "写入设备参数完成"},
    {T::kWriteDoneRestarted, "写入设备参数完成,已发送重启命令"},
    {T::kBadCollectAnswerLine, "错误[003]:采集指令读取失败..."},
    {T::kAnswerNotToQuery, "设备的回答不是所查询参数的回答"},
    {T::kQueryFailed, "查询命令失败"},
    {T::kQueryPartlySent, "查询命令未完整发出"},
    {T::kBadCollectAnswer, "采集指令的回答格式不对"},
    {T::kNoAnswerTo, "设备没有回答{0}"},
    {T::kUartNotAcceptedLine, "错误[002]:参数写入失败..."},
    {T::kSettingNotTakenLine, "错误[002]:设备未接受设置{0},参数写入失败..."},
    {T::kSettingRefusedLine, "错误[002]:设备拒绝了设置{0},写入已停止:其余设置未发送,设备未重启..."},
    {T::kSettingPartlySentLine, "错误[002]:设置{0}未完整发出,写入已停止:其余设置未发送,设备未重启..."},
    {T::kWriteUnsendableLine, "错误[002]:参数写入失败,{0},没有发送任何设置..."},
    {T::kWriteIncompleteLine, "写入未完成:{0};{1}未完成;未发送{2}勾选的自定义命令{3}"},
    {T::kWriteNothingTaken, "设备未接受任何设置"},
    {T::kWriteTaken, "设备已接受{0}"},
    {T::kWriteUnsentAnd, "{0}和"},
    {T::kWriteNotRestarted, ",设备未重启"},
    {T::kWriteStopped, "设备拒绝了设置,写入已停止"},
    {T::kWriteStoppedPartlySent, "设置未完整发出,写入已停止"},
    {T::kNotAllSettingsTaken, "设备未接受全部设置"},
    {T::kUartNotAccepted, "设备没有接受串口设置,其余设置未发送"},
    {T::kWorkModeNotSent, "工作模式\"{0}\"不在协议类型表中,未写入工作模式,设备的工作模式保持不变"},
    // --- the parameters' labels, as the pages show them ----------------------
    {T::kLabelUartBaud, "波特率"},
    {T::kLabelUartDataBits, "数据位"},
    {T::kLabelUartParity, "校验位"},
    {T::kLabelUartStopBits, "停止位"},
    {T::kLabelUartFlowControl, "流控位"},
    {T::kLabelPacketInterval, "数据包间隔时间"},
    {T::kLabelApn, "GPRS访问接入点"},
    {T::kLabelApnUser, "GPRS访问用户名"},
    {T::kLabelApnPassword, "GPRS访问密码"},
    {T::kLabelSmsAuthNumber, "服务授权号码{0}"},
    {T::kLabelSmsAuthEnabled, "短信服务授权"},
    {T::kLabelSmsPassword, "授权服务密码"},
    {T::kLabelDtuId, "DTU身份识别码"},
    {T::kLabelDtuIdHex, "DTU身份识别码 HEX"},
    {T::kLabelDebugMode, "调试信息"},
    {T::kLabelHeartbeatInterval, "心跳包发送间隔"},
    {T::kLabelHeartbeatContent, "自定义心跳包"},
    {T::kLabelHeartbeatHex, "自定义心跳包 HEX"},
    {T::kLabelReconnectInterval, "重连接时间间隔"},
    {T::kLabelWorkMode, "协议类型"},
    {T::kLabelDtuPhone, "DTU电话号码"},
    {T::kLabelCollectInterval, "采集间隔"},
    {T::kLabelReportInterval, "上报间隔"},
    {T::kLabelCollectCount, "采集指令数"},
    {T::kLabelCollectDeviceAddress, "采集指令{0} 设备地址"},
    {T::kLabelCollectFunctionCode, "采集指令{0} 功能码"},
    {T::kLabelCollectRegisterAddress, "采集指令{0} 寄存器地址"},
    {T::kLabelCollectRegisterCount, "采集指令{0} 寄存器数量"},
    {T::kLabelCollectPreambleType, "采集指令{0} 前导码格式"},
    {T::kLabelCollectPreamble, "采集指令{0} 前导码"},
    {T::kLabelChannelProtocol, "通讯方式"},
    {T::kLabelChannel1Address, "数据通道1 域名/IP地址"},
    {T::kLabelChannel1Port, "数据通道1 端口"},
    {T::kLabelChannelEnabled, "数据通道{0} 启用"},
    {T::kLabelChannelAddress, "数据通道{0} 域名/IP地址"},
    {T::kLabelChannelPort, "数据通道{0} 端口"},
    // --- the command line: parsing -------------------------------------------
    {T::kCliUnknownCommand, "unknown command: {0}"},
    {T::kCliOperandRefused, "{0}: {1}"},
    {T::kCliUnexpectedArgument, "unexpected argument for {0}: {1}"},
    {T::kCliUnknownOption, "unknown option: {0}"},
    {T::kCliUnknownOptionFor, "unknown option for {0}: {1}"},
    {T::kCliOptionTakesNoValue, "option {0} takes no value"},
    {T::kCliInvalidValue, "invalid value for {0}: \"{1}\" (expected {2})"},
    {T::kCliOptionNeedsValue, "option {0} needs a value"},
    {T::kCliMissingCommand, "missing command ({0})"},
    {T::kCliWrongCommandLine, "quorvel-cli: {0} (see --help)"},
    {T::kCliMessage, "quorvel-cli: {0}"},
    {T::kCliStandardOutputFailed, "quorvel-cli: standard output could not be written"},
    {T::kCliStandardOutputFailedBecause, "quorvel-cli: standard output could not be written: {0}"},
    // --- the command line: options and commands ------------------------------
    {T::kCliExpectFileName, "a file name"},
    {T::kCliExpectPortName, "a port name (ttyUSB0 or /dev/...)"},
    {T::kCliExpectSpeed, "a line speed in bits per second, such as 9600"},
    {T::kCliExpectPortList, "port names separated by commas, each once"},
    {T::kCliExpectUnit, "a unit of the manifest"},
    {T::kCliExpectMeterLine, "BAUD,DATABITS,PARITY,STOPBITS such as 9600,8,N,1"},
    {T::kCliExpectTimeout, "milliseconds above 0, such as 1000"},
    {T::kCliExpectLanguage, "en or zh"},
    {T::kCliHelpConfig, "settings file to use in place of the default config.ini"},
    {T::kCliHelpPort, "serial port for this run (ttyUSB0 or /dev/...), not stored"},
    {T::kCliHelpBaud, "line speed for this run, not stored"},
    {T::kCliHelpParams, "parameter set file in place of the settings file's section AT"},
    {T::kCliHelpFast, "end each command as soon as its answer is complete"},
    {T::kCliHelpLang, "language of the messages and log lines for this run, not stored"},
    {T::kCliHelpHelp, "this text"},
    {T::kCliHelpVersion, "the program's version"},
    {T::kCliHelpEndOfOptions, "the words after it are the command and its arguments"},
    {T::kCliHelpShowSecrets, "passwords as they are, not as '*'"},
    {T::kCliHelpPortsLong, "add the /dev/serial/by-id/ path and the description"},
    {T::kCliHelpPortsJson, "print the ports as a JSON array"},
    {T::kCliHelpReadJson, "print the parameter block as JSON"},
    {T::kCliHelpReadSave, "then store the block as the parameter set"},
    {T::kCliHelpWriteLoad, "write the saved parameter set"},
    {T::kCliHelpWriteDefaults, "write the built-in defaults"},
    {T::kCliHelpWriteVerify, "read the device back and compare it with what was written"},
    {T::kCliHelpDiffJson, "print the comparison as JSON"},
    {T::kCliHelpManifest, "the units: a column \"unit\", one column per field"},
    {T::kCliHelpProvisionPorts, "the ports of the DTUs, one unit each"},
    {T::kCliHelpAudit, "the audit file (provision-audit.jsonl beside the manifest)"},
    {T::kCliHelpNoVerify, "do not read the devices back"},
    {T::kCliHelpProvisionJson, "print each result as its audit record"},
    {T::kCliHelpRedo, "hand out again a unit started without a result"},
    {T::kCliHelpModbusJson, "print the results as a JSON array"},
    {T::kCliHelpMeterLine, "the meter's line (9600,8,N,1) in place of the parameter set's"},
    {T::kCliHelpTimeout, "how long to wait for each answer (1000)"},
    {T::kCliHelpFromParams, "check the parameter set's collection commands"},
    {T::kCliSummaryPorts, "list the serial ports"},
    {T::kCliSummaryConnect, "enter configuration mode (up to four attempts)"},
    {T::kCliSummaryRead, "read all parameters from the device"},
    {T::kCliSummaryWrite, "write all parameters to the device"},
    {T::kCliSummaryDiff, "compare the device with the saved parameter set"},
    {T::kCliSummaryProvision, "write one parameter set with per-unit fields\nto several DTUs at once"},
    {T::kCliSummaryVersion, "query the device's software version"},
    {T::kCliSummaryRestart, "restart the device"},
    {T::kCliSummarySend, "send command lines (\"\\r\\n\" is appended)"},
    {T::kCliSummaryModbus,
     "check collection commands (0103000A0002) against\na meter on the port (Modbus RTU, reading only)"},
    {T::kCliSummaryHelp, "this text, or the usage of COMMAND"},
    {T::kCliPortsLongOrJson, "ports takes --long or --json, not both"},
    {T::kCliWriteLoadOrDefaults, "write takes --load or --defaults, not both"},
    {T::kCliWriteNeedsSource,
     "write needs --load (the saved parameter set) or --defaults (the built-in defaults)"},
    {T::kCliSendNeedsLine, "send needs at least one command line"},
    {T::kCliModbusNotBaud, "modbus takes the meter's speed from --line or the parameter set, not --baud"},
    {T::kCliModbusParamsOrCommands, "modbus takes --from-params or commands, not both"},
    {T::kCliModbusNeedsCommands, "modbus needs --from-params or at least one command (such as 0103000A0002)"},
    {T::kCliProvisionNeedsManifest, "provision needs --manifest FILE"},
    {T::kCliProvisionNeedsPorts, "provision needs --ports NAME[,NAME...]"},
    // --- the command line: usage ---------------------------------------------
    {T::kCliUsageStart,
     "Usage: quorvel-cli [OPTIONS] COMMAND [ARGS...]\n\nOptions (also as --option=value):\n"},
    {T::kCliUsageCommands, "\nCommands:\n"},
    {T::kCliUsageEnd,
     "\nDevice log lines go to standard error. Exit status: 0 done, 1 failed,\n"
     "2 wrong command line, 3 differences found (diff, write --verify, provision)\n"
     "or a command without a normal answer (modbus),\n"
     "128+N ended by signal N (130 for Ctrl-C).\n"},
    {T::kCliCommandUsageStart, "Usage: quorvel-cli [OPTIONS] {0}"},
    {T::kCliCommandOptions, "\nOptions of {0}:\n"},
    {T::kCliCommandUsageEnd, "\nThe options of every command: quorvel-cli --help\n"},
    // --- the command line: sessions ------------------------------------------
    {T::kPowerUpRequest, "请将模块上电,以便可以进入配置模式..."},
    {T::kCliFinishingNote,
     "quorvel-cli: stopping once the work under way is done; a second Ctrl-C ends at once\n"},
    {T::kCliSettingsError, "错误:{0}"},
    {T::kCliStoppedBySignal, "stopped by a signal"},
    {T::kCliHandshakeUnanswered, "the device did not answer the handshake"},
    {T::kCliNothingSent, "错误:{0},没有发送任何命令"},
    // --- the command line: meter check ---------------------------------------
    {T::kCliCollectCommandRefused, "collection command {0} ({1}): {2}"},
    {T::kCliNoCollectCommands, "the parameter set holds no collection commands"},
    {T::kCliSerialGroupRefused, "the parameter set's serial group: {0}"},
    {T::kCliModbusResultLine, "{0}: {1} ({2} ms)"},
    // --- the command line: provisioning --------------------------------------
    {T::kCliManifestUnreadable, "{0}: the manifest cannot be read"},
    {T::kCliAuditUnusable, "the audit file cannot be used: {0}"},
    {T::kCliNoUnitLeft, "no unit of {0} is left to provision (see {1})"},
    {T::kCliUnitUnfinished,
     "{0} is unfinished: {1}, and its device may hold its values; check that device, then hand the unit out "
     "again "
     "with --redo {0}"},
    {T::kCliUnitStartedWithoutResult, "it was started but has no result"},
    {T::kCliUnitStoppedAfterTouch, "it was stopped (Ctrl-C) after its device was touched"},
    {T::kCliRedoUnknownUnit, "--redo {0}: not a unit of the manifest"},
    {T::kCliPortsOnePort, "{0} and {1} are one port ({2})"},
    {T::kCliAuditNotAFile, "not a regular file"},
    {T::kCliAuditOthersFile,
     "it belongs to another user (uid {0}), who could forge its records; use a file of your own (--audit "
     "FILE)"},
    {T::kCliAuditWritableByOthers,
     "others may write to it (mode {0}), and could forge its records; take their write permission away "
     "(chmod go-w)"},
    {T::kCliAuditInUse, "in use by another provisioning run"},
    {T::kCliAuditNotWritten, "the audit file cannot be written: {0}"},
    {T::kCliManifestUnclosedQuote, "a quoted value is not closed"},
    {T::kCliManifestNoHeader, "no header row"},
    {T::kCliManifestAt, "row {0}, column {1}: {2}"},
    {T::kCliManifestColumnTwice, "the column is given twice"},
    {T::kCliManifestNotAField, "not a field of the parameter block"},
    {T::kCliManifestColumnMissing, "the column is missing"},
    {T::kCliManifestNoLabel, "the unit has no label"},
    {T::kCliManifestLabelLineBreak, "the label holds a line break"},
    {T::kCliManifestLabelNul, "the label holds a NUL byte"},
    {T::kCliManifestValueLineBreak, "the value holds a line break"},
    {T::kCliManifestValueNul, "the value holds a NUL byte"},
    {T::kCliManifestSeparator, "the value holds ',', which separates the fields of the device's command"},
    {T::kCliManifestCommandEnd, "the value holds '#', which ends the device's command"},
    {T::kCliManifestNotEncodable, "the device code page ({0}) cannot hold a character of the value"},
    {T::kCliManifestTooLong, "the value is longer than the field ({0} bytes)"},
    {T::kCliManifestRowSize, "row {0}: {1} values, the header has {2}"},
    {T::kCliManifestUnitTwice, "unit {0} is given twice"},
    {T::kCliManifestUndecodable, "the text is neither UTF-8 nor in the device code page ({0})"},
    {T::kCliManifestNotSent, "the write does not send this field: {0}"},
    // --- the simulated DTU ---------------------------------------------------
    {T::kSimUsage,
     "Usage: quorvel-dtusim [OPTIONS]\n"
     "\n"
     "A simulated DTU on a pseudo-terminal. Prints the terminal's path as the first\n"
     "line on standard output, then serves until a signal ends it (exit status 128 +\n"
     "the signal: SIGTERM, SIGINT, SIGHUP, ...). Every received\n"
     "command line is traced as \"RX <line>\" on standard error (or --log FILE).\n"
     "\n"
     "  --link PATH          also make PATH a symlink to the terminal (removed at exit)\n"
     "  --store FILE         load the parameters from FILE if it exists; save every change\n"
     "  --log FILE           write the trace to FILE instead of standard error\n"
     "  --trace-aa           trace every received 0xAA as \"AA <microseconds>\"\n"
     "  --trace-speed        trace the line speed set on the terminal as \"SPEED <baud>\"\n"
     "                       when bytes arrive at a speed not traced before (0: not a\n"
     "                       standard speed)\n"
     "  --unplug-after N     close the terminal after the N-th command is answered, then exit\n"
     "  --lang en|zh         the language of its messages\n"
     "\n"
     "Handshake:\n"
     "  --boot-aa N          answer \"+++\" after N 0xAA bytes (default 3)\n"
     "  --no-handshake       never answer the handshake\n"
     "  --handshake-noise N  send N bytes of boot messages before \"+++\"\n"
     "  --strict-boot        answer the handshake only while booting (after start or\n"
     "                       restart); by default a new run of 0xAA is answered again,\n"
     "                       as if the device had been powered up anew\n"
     "\n"
     "Answers (fault modes, combinable):\n"
     "  --ok-after-query     send \"OK\\r\\n\" after every \"+\" line\n"
     "  --silent             never answer commands (settings still take effect)\n"
     "  --late MS            wait MS milliseconds before each answer\n"
     "  --late-answer NAME:MS  wait MS milliseconds more before answering commands\n"
     "                       NAME; later answers queue behind it (repeatable)\n"
     "  --split              send answers in pieces of 8 bytes, 30 ms apart\n"
     "  --error NAME         answer \"ERROR,1\" to commands NAME and do not execute them\n"
     "                       (repeatable)\n"
     "  --ignore NAME        answer settings NAME \"OK\" but keep the old value, as a\n"
     "                       device that does not take a setting (repeatable)\n"
     "  --busy NAME          answer \"BUSY\" to settings NAME and do not execute them\n"
     "                       (repeatable)\n"
     "  --garbage            answer every command with garbage (no '+', no \"OK\")\n"
     "  --answer-from NAME:K answer commands NAME correctly only from their K-th time;\n"
     "                       before, a query gets \"OK\\r\\n\" and a setting nothing\n"
     "                       (repeatable)\n"
     "  --bad-mdbcmd I       answer \"AT$READMDBCMD=I#\" with a malformed line (repeatable)\n"
     "  --pace               send at the line speed set on the terminal (10 bits a byte)\n"
     "  --lf                 end every answer line with \"\\n\" alone instead of \"\\r\\n\"\n"
     "\n"
     "  --help               this text\n"
     "  --version            the program's name and version\n"},
    {T::kSimMissingValue, "{0}: missing value"},
    {T::kSimNotANumber, "{0}: not a number: {1}"},
    {T::kSimExpectedNamedCount, "{0}: expected NAME:{1}, got {2}"},
    {T::kSimUnknownOption, "unknown option: {0}"},
    {T::kSimNotALanguage, "{0}: expected en or zh, got {1}"},
    {T::kSimWrongCommandLine, "quorvel-dtusim: {0} (see --help)"},
    {T::kSimMessage, "quorvel-dtusim: {0}"},
};

// InIdOrder checks at compile time that entry i carries the name whose value is i, and that there
// are exactly kCount entries. Adding a name to TextId without a text, or inserting one here in the
// wrong place, therefore fails the build instead of shifting every later text by one. TextPattern
// relies on this to index kTexts by the name's value.
static_assert(InIdOrder(kTexts), "a text for every name, in the order of TextId");

// Compares the byte against the ASCII range directly rather than calling std::isdigit, so no
// locale is consulted and the function stays usable in constant expressions. Bytes of multi-byte
// UTF-8 characters, which fill this table, lie outside '0' to '9' and are never taken for digits,
// whatever the signedness of char.
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Walks the pattern byte by byte and copies it, replacing each complete "{d}" whose digit has a
// value. Example: "data bits must be 5 to 8, not {0}" with {"9"} gives "data bits must be 5 to 8,
// not 9"; "{0} and {1} are one port ({2})" with only two values keeps "({2})" as written. An empty
// pattern gives an empty string, and an empty value list leaves every placeholder unfilled.
std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    // The pattern's length is only a starting size: a three-byte placeholder may become a longer
    // or shorter value, and the string grows as needed.
    text.reserve(pattern.size());
    // Byte-wise scanning is enough for UTF-8 patterns, since '{', '}' and ASCII digits never occur
    // inside a multi-byte character; such characters are copied whole, one byte per turn.
    for (size_t at = 0; at < pattern.size(); ++at) {
        // A placeholder is exactly three bytes: '{', one digit, '}'. The check at + 2 < size,
        // evaluated before the two reads, keeps them inside the pattern, so a '{' among the last
        // two bytes is copied as plain text. Only one digit is recognised: "{10}" fails because
        // its third byte is '0', not '}', and it is copied unchanged.
        const bool placeholder = pattern[at] == '{' && at + 2 < pattern.size() && IsDigit(pattern[at + 1]) &&
                                 pattern[at + 2] == '}';
        // The digit's offset from '0' gives an index 0 to 9; the 0 for non-placeholders is never
        // used, because the test below also requires placeholder.
        const size_t index = placeholder ? static_cast<size_t>(pattern[at + 1] - '0') : 0;
        // An index past the given values is not substituted: the '{' goes through the else branch,
        // and the digit and '}' follow on the next two turns, so "{3}" with three values stays
        // "{3}" in the output.
        if (placeholder && index < values.size()) {
            // initializer_list iterators are random access, so begin() + index reaches the value
            // in one step. The value is appended as it stands; since scanning continues in the
            // pattern and never in the output, braces inside a value are not treated as
            // placeholders. A placeholder used twice, as {1} in kReasonJoinSerialGroup, receives
            // the same value each time.
            text += *(values.begin() + index);
            // Skips the digit and the '}' here; with the loop's own increment, scanning resumes
            // just after the placeholder. For "{0}" starting at byte 5, the next byte examined is
            // byte 8.
            at += 2;
        } else {
            // Copies every byte that does not start a filled placeholder, including the '{', digit
            // and '}' of an unfilled one, so the text always shows where a value was missing
            // instead of dropping it.
            text += pattern[at];
        }
    }
    // The result owns its bytes, so it does not depend on the pattern or on the caller's values
    // once returned.
    return text;
}

// Returns a view into static storage, whichever table supplies it, so it remains valid for the
// whole run and may be kept without copying.
std::string_view TextPattern(TextId id, Language language) {
    // The enumerators start at 0 and follow the table's order, which the static_assert above
    // ensures, so the enum's value is the entry's position.
    const size_t index = static_cast<size_t>(id);
    // Guards against TextId::kCount itself or an integer cast into TextId that names no entry; a
    // negative one becomes a very large size_t and is rejected as well. Such an id yields an empty
    // pattern, which Text turns into an empty string.
    if (index >= std::size(kTexts)) return {};
    // The English table is consulted only when English is the requested language; for every other
    // language the empty view selects this table. An empty English entry means the text here is
    // already English, as for kLineNotOpen or the command line's own messages.
    const std::string_view english = language == Language::kEnglish ? EnglishText(id) : std::string_view{};
    // Falls back to the main table's entry whenever no English pattern was found, so an id below
    // kCount never yields an empty pattern from this choice alone.
    return english.empty() ? kTexts[index].text : english;
}

// The language is read on every call through CurrentLanguage, so each text follows the language in
// use at that moment, not the one in force when the caller was set up. The values are views;
// temporaries passed in the braces live until the call ends, and FillPlaceholders copies them into
// the result.
std::string Text(TextId id, std::initializer_list<std::string_view> values) {
    // Combines the two public steps: TextPattern chooses the pattern, and FillPlaceholders fills
    // it. A name with no values keeps its placeholders, since the default empty list fills
    // nothing.
    return FillPlaceholders(TextPattern(id, CurrentLanguage()), values);
}
