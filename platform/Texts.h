#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Language.h"

// Every text a person reads, by name: log lines, numbered errors, the reasons
// of failures, the command line's messages and usages. What a device, a file
// or a script reads (commands, keys, JSON names, result words of the audit
// file) is not here: it never changes with the language.
//
// A text may hold placeholders {0} to {9}, filled in order by the values given
// to Text; a placeholder may appear more than once. No text holds another "{".
// Texts.cpp holds the Chinese table, TextsEnglish.cpp the English one; the
// names follow the areas that use them.
enum class TextId {
    // --- opening a port ------------------------------------------------------
    kReasonNoSuchPort,           // {0} port
    kReasonPortBusy,             // {0} port
    kReasonExclusiveLeftBehind,  // {0} port
    kReasonNotAPortName,         // {0} port
    kReasonOwnTerminal,          // {0} port
    kReasonNoSpeed,
    kReasonLineSettingsRefused,
    kReasonOpenSystemError,
    kReasonJoinSerialGroup,   // {0} port, {1} group
    kReasonNotInSerialGroup,  // {0} port, {1} owner, {2} group, {3} mode as ls shows it
    kReasonAskAdministrator,  // {0} port
    kLineStateUnreadable,
    kLineStateNotApplied,
    kLineSettingsUnreadable,
    kLineSettingsNotApplied,
    kLineCarries8N1Only,
    kLineNotOpen,
    kDataBitsOutOfRange,  // {0} data bits
    kParityUnknown,       // {0} parity letter
    kStopBitsOutOfRange,  // {0} stop bits
    kDemoPortDescription,
    // --- network ports -------------------------------------------------------
    kReasonHostLookupTimedOut,   // {0} host
    kReasonHostUnknown,          // {0} host, {1} resolver's words
    kReasonHostWithoutAddress,   // {0} host
    kReasonNotANetworkPortName,  // {0} name
    kReasonNoSocket,             // {0} system's words
    kReasonConnectTimedOut,      // {0} port, {1} seconds
    kReasonConnectRefused,       // {0} port
    kReasonConnectFailed,        // {0} port, {1} system's words
    kReasonNoRfc2217,            // {0} port
    kReasonServerClosed,         // {0} port
    kReasonServerClosedSaying,   // {0} port, {1} the server's farewell
    kReasonNegotiationTimedOut,  // {0} port, {1} seconds
    kReasonNotAnIpv4Address,     // {0} host
    // --- files ---------------------------------------------------------------
    kSystemError,  // {0} system's words
    kNoReadPermission,
    kNoWritePermission,
    kReadOnlyFileSystem,
    kDiskFull,
    kFileTooLarge,
    kIsAFolder,
    kFolderMissing,
    kNotEncodable,
    kPlantedSymlink,
    kNotARegularFile,
    kNotASettingsFile,
    kFileMissing,
    kUtf16LeUndecodable,
    kUtf16BeUnsupported,
    kNamedEncodingUnusable,  // {0} encoding named
    // --- message boxes -------------------------------------------------------
    kErrorCaption,
    kOkButton,
    // --- the device link -----------------------------------------------------
    kPortNotOpen,
    kPortOpened,      // {0} port, {1} speed
    kPortOpenFailed,  // {0} port, {1} speed
    kReason,          // {0} why
    kDeviceGone,
    kDeviceGoneLine,
    kHandshakeTimedOut,
    kHandshakeStopped,
    kConfigModeEntered,
    kCommandTooShort,
    kDeviceRefusedCommand,
    kAnswerLineTooLong,
    kAnswerTimedOut,
    kCommandPartlySentLine,  // {0} bytes written, {1} bytes of the command
    kCommandPartlySent,
    kNoAnswerWithin,             // {0} milliseconds
    kCommandLineNotEncodable,    // {0} line, {1} code page
    kSettingsUnreadable,         // {0} path, {1} why
    kReasonSettingsFileMissing,  // {0} path
    kFileWriteFailed,            // {0} file word, {1} path, {2} why
    kValueHoldsLineBreak,        // {0} key
    kValueNotWritable,           // {0} key
    kSettingsSaveFailedLine,     // {0} why
    kCodePageUnknown,            // {0} code page named, {1} code page used
    // --- the meter check -----------------------------------------------------
    kModbusIllegalFunction,
    kModbusIllegalDataAddress,
    kModbusIllegalDataValue,
    kModbusSlaveFailure,
    kModbusAcknowledge,
    kModbusSlaveBusy,
    kModbusMemoryParityError,
    kModbusGatewayPathUnavailable,
    kModbusGatewayTargetFailed,
    kModbusUnknownException,
    kModbusNoAnswer,
    kModbusWrongLength,  // {0} bytes received, {1} bytes expected
    kModbusBadCrc,
    kModbusWrongField,  // {0} field, {1} received (hex), {2} expected (hex)
    kModbusSlaveField,
    kModbusFunctionField,
    kModbusByteCountField,
    kModbusException,   // {0} code (hex), {1} name
    kModbusDamaged,     // {0} what is wrong
    kModbusNotReading,  // {0} function (hex)
    kModbusPortGone,
    kModbusStopped,
    kModbusNotSent,
    // --- parameter files -----------------------------------------------------
    kSettingsFileWord,
    kParameterFileWord,
    kFileSaveStarted,          // {0} file word
    kFileSaveDone,             // {0} file word, {1} path
    kFileLoadStarted,          // {0} file word
    kFileLoadDone,             // {0} file word
    kPasswordFileMadePrivate,  // {0} mode before, {1} mode after
    kFileLoadFailedLine,       // {0} path, {1} why
    kNoSection,                // {0} section
    kKeysMissing,              // {0} count, {1} keys named
    kKeysMissingMore,          // {0} count, {1} keys named
    kValueHoldsNul,            // {0} key
    kValueHoldsSeparator,      // {0} key
    kValueHoldsCommandEnd,     // {0} key
    kValueNotEncodable,        // {0} key, {1} code page
    kFieldHoldsSeparator,      // {0} label
    kFieldHoldsCommandEnd,     // {0} label
    kFieldOutOfRange,          // {0} label, {1} least, {2} most
    // --- reading and writing the parameters ----------------------------------
    kReadFailedLine,
    kValuesKeptLine,
    kReadDone,
    kWriteDone,
    kWriteDoneRestarted,
    kBadCollectAnswerLine,
    kAnswerNotToQuery,
    kQueryFailed,
    kQueryPartlySent,
    kBadCollectAnswer,
    kNoAnswerTo,  // {0} query
    kUartNotAcceptedLine,
    kSettingNotTakenLine,    // {0} command
    kSettingRefusedLine,     // {0} command
    kSettingPartlySentLine,  // {0} command
    kWriteUnsendableLine,    // {0} why
    kWriteIncompleteLine,  // {0} what the device took, {1} the setting that stopped, {2} the unsent ones, {3}
                           // the restart
    kWriteNothingTaken,
    kWriteTaken,      // {0} settings
    kWriteUnsentAnd,  // {0} settings
    kWriteNotRestarted,
    kWriteStopped,
    kWriteStoppedPartlySent,
    kNotAllSettingsTaken,
    kUartNotAccepted,
    kWorkModeNotSent,  // {0} work mode

    // --- the parameters' labels, as the pages show them ----------------------
    kLabelUartBaud,
    kLabelUartDataBits,
    kLabelUartParity,
    kLabelUartStopBits,
    kLabelUartFlowControl,
    kLabelPacketInterval,
    kLabelApn,
    kLabelApnUser,
    kLabelApnPassword,
    kLabelSmsAuthNumber,  // {0} number
    kLabelSmsAuthEnabled,
    kLabelSmsPassword,
    kLabelDtuId,
    kLabelDtuIdHex,
    kLabelDebugMode,
    kLabelHeartbeatInterval,
    kLabelHeartbeatContent,
    kLabelHeartbeatHex,
    kLabelReconnectInterval,
    kLabelWorkMode,
    kLabelDtuPhone,
    kLabelCollectInterval,
    kLabelReportInterval,
    kLabelCollectCount,
    kLabelCollectDeviceAddress,    // {0} number
    kLabelCollectFunctionCode,     // {0} number
    kLabelCollectRegisterAddress,  // {0} number
    kLabelCollectRegisterCount,    // {0} number
    kLabelCollectPreambleType,     // {0} number
    kLabelCollectPreamble,         // {0} number
    kLabelChannelProtocol,
    kLabelChannel1Address,
    kLabelChannel1Port,
    kLabelChannelEnabled,  // {0} number
    kLabelChannelAddress,  // {0} number
    kLabelChannelPort,     // {0} number
    // --- the command line: parsing -------------------------------------------
    kCliUnknownCommand,      // {0} word
    kCliOperandRefused,      // {0} command, {1} why
    kCliUnexpectedArgument,  // {0} command, {1} word
    kCliUnknownOption,       // {0} option
    kCliUnknownOptionFor,    // {0} command, {1} option
    kCliOptionTakesNoValue,  // {0} option
    kCliInvalidValue,        // {0} option, {1} value, {2} what it must be
    kCliOptionNeedsValue,    // {0} option
    kCliMissingCommand,      // {0} the commands
    kCliWrongCommandLine,    // {0} why
    kCliMessage,             // {0} the message
    kCliStandardOutputFailed,
    kCliStandardOutputFailedBecause,  // {0} system's words
    // --- the command line: options and commands ------------------------------
    kCliExpectFileName,
    kCliExpectPortName,
    kCliExpectSpeed,
    kCliExpectPortList,
    kCliExpectUnit,
    kCliExpectMeterLine,
    kCliExpectTimeout,
    kCliExpectLanguage,
    kCliHelpConfig,
    kCliHelpPort,
    kCliHelpBaud,
    kCliHelpParams,
    kCliHelpFast,
    kCliHelpLang,
    kCliHelpHelp,
    kCliHelpVersion,
    kCliHelpEndOfOptions,
    kCliHelpShowSecrets,
    kCliHelpPortsLong,
    kCliHelpPortsJson,
    kCliHelpReadJson,
    kCliHelpReadSave,
    kCliHelpWriteLoad,
    kCliHelpWriteDefaults,
    kCliHelpWriteVerify,
    kCliHelpDiffJson,
    kCliHelpManifest,
    kCliHelpProvisionPorts,
    kCliHelpAudit,
    kCliHelpNoVerify,
    kCliHelpProvisionJson,
    kCliHelpRedo,
    kCliHelpModbusJson,
    kCliHelpMeterLine,
    kCliHelpTimeout,
    kCliHelpFromParams,
    kCliSummaryPorts,
    kCliSummaryConnect,
    kCliSummaryRead,
    kCliSummaryWrite,
    kCliSummaryDiff,
    kCliSummaryProvision,  // '\n' continues it
    kCliSummaryVersion,
    kCliSummaryRestart,
    kCliSummarySend,
    kCliSummaryModbus,  // '\n' continues it
    kCliSummaryHelp,
    kCliPortsLongOrJson,
    kCliWriteLoadOrDefaults,
    kCliWriteNeedsSource,
    kCliSendNeedsLine,
    kCliModbusNotBaud,
    kCliModbusParamsOrCommands,
    kCliModbusNeedsCommands,
    kCliProvisionNeedsManifest,
    kCliProvisionNeedsPorts,
    // --- the command line: usage ---------------------------------------------
    kCliUsageStart,
    kCliUsageCommands,
    kCliUsageEnd,
    kCliCommandUsageStart,  // {0} command
    kCliCommandOptions,     // {0} command
    kCliCommandUsageEnd,
    // --- the command line: sessions ------------------------------------------
    kPowerUpRequest,
    kCliFinishingNote,
    kCliSettingsError,  // {0} why
    kCliStoppedBySignal,
    kCliHandshakeUnanswered,
    kCliNothingSent,  // {0} why
    // --- the command line: meter check ---------------------------------------
    kCliCollectCommandRefused,  // {0} number, {1} command, {2} why
    kCliNoCollectCommands,
    kCliSerialGroupRefused,  // {0} why
    kCliModbusResultLine,    // {0} command, {1} values or outcome, {2} milliseconds
    // --- the command line: provisioning --------------------------------------
    kCliManifestUnreadable,  // {0} path
    kCliAuditUnusable,       // {0} why
    kCliNoUnitLeft,          // {0} manifest, {1} audit file
    kCliUnitUnfinished,      // {0} unit, {1} why it may be in its device
    kCliUnitStartedWithoutResult,
    kCliUnitStoppedAfterTouch,
    kCliRedoUnknownUnit,  // {0} unit
    kCliPortsOnePort,     // {0} and {1} names, {2} device
    kCliAuditNotAFile,
    kCliAuditOthersFile,        // {0} owner
    kCliAuditWritableByOthers,  // {0} mode
    kCliAuditInUse,
    kCliAuditNotWritten,  // {0} why
    kCliManifestUnclosedQuote,
    kCliManifestNoHeader,
    kCliManifestAt,  // {0} row, {1} column, {2} why
    kCliManifestColumnTwice,
    kCliManifestNotAField,
    kCliManifestColumnMissing,
    kCliManifestNoLabel,
    kCliManifestLabelLineBreak,
    kCliManifestLabelNul,
    kCliManifestValueLineBreak,
    kCliManifestValueNul,
    kCliManifestSeparator,
    kCliManifestCommandEnd,
    kCliManifestNotEncodable,  // {0} code page
    kCliManifestTooLong,       // {0} room
    kCliManifestRowSize,       // {0} row, {1} values, {2} columns
    kCliManifestUnitTwice,     // {0} unit
    kCliManifestUndecodable,   // {0} code page
    kCliManifestNotSent,       // {0} the rule that leaves it out
    // --- the simulated DTU ---------------------------------------------------
    kSimUsage,
    kSimMissingValue,        // {0} option
    kSimNotANumber,          // {0} option, {1} value
    kSimExpectedNamedCount,  // {0} option, {1} what the count is, {2} value
    kSimUnknownOption,       // {0} option
    kSimNotALanguage,        // {0} option, {1} value
    kSimWrongCommandLine,    // {0} why
    kSimMessage,             // {0} the message

    kCount  // not a text: the number of names
};

// The text of `id` in the language in use (see platform/Language.h), its
// placeholders filled with `values` in order.
std::string Text(TextId id, std::initializer_list<std::string_view> values = {});

// `pattern` with its placeholders filled; a placeholder without a value stays
// as it stands, so that a missing value shows instead of vanishing.
std::string FillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> values);

// The pattern of `id` in `language`, its placeholders unfilled.
std::string_view TextPattern(TextId id, Language language);
