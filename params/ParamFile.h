#pragma once

#include <string>

#include "platform/Result.h"

class CDtuDevice;
struct DtuParams;

// The parameter set as a file: section "AT" of an INI file, one key per field
// ("AT_UART_BAUD" ... "AT_MDBCMD%d_TOKEN"), the values in the file's encoding
// (the device code page, GBK, in a new file), lines ending in CRLF. The
// settings file's section "AT" and a parameter file of the user's choice have
// the same form, so a set saved in one loads from the other.
//
// SaveParamFile and LoadParamFile use the settings file (the menu items
// "保存配置文件" and "读取配置文件"); SaveParamFileTo and LoadParamFileFrom take the
// file's path ("参数另存为...", "打开参数文件...", quorvel-cli --params FILE) and
// otherwise do exactly the same. All of them use the device's block
// (device.Params()) and log through the device; call them on the thread that
// owns the block, while no device worker runs.

// Which file the progress lines name: the settings file ("配置文件") or a
// parameter file the user chose ("参数文件").
enum class ParamFileWording { kSettingsFile, kParameterFile };
// "配置文件" or "参数文件".
std::string ParamFileWord(ParamFileWording wording);

// Saves the block as section "AT" of the file at `path`; every other line of
// that file stays as it was, and a new file is readable by its owner only.
// Logs "开始写入配置文件..." and, as its last line, "写入配置文件完成(PATH)"
// (参数文件 after `wording`).
// Fails (kFailed) after logging "错误[004]:配置文件写入失败..." (参数文件) with the file
// left as it was (no such folder, no permission, a read-only file, a value
// that is not one line, a value a command cannot carry, so that the load
// would refuse the set: the key is named).
Result SaveParamFileTo(CDtuDevice& device, const std::string& path,
                       ParamFileWording wording = ParamFileWording::kSettingsFile);

// Loads the block from section "AT" of the file at `path`, then has the window
// show it (ParamSetChange::kLoaded). Logs "开始读取配置文件..." and
// "读取配置文件完成" (参数文件 after `wording`). Fails when the file does not
// exist (kNotFound), cannot be read (kFailed), has no section "AT", lacks a
// key that a save writes (the count's commands' keys included) or holds a
// value with a NUL, a character the device code page lacks or one a command
// cannot carry (kRefused): the block is then
// unchanged, no page is touched, and the log says "错误[006]:配置文件读取失败..."
// and why (naming the first missing keys and how many there are).
Result LoadParamFileFrom(CDtuDevice& device, const std::string& path,
                         ParamFileWording wording = ParamFileWording::kSettingsFile);

// The same two for the settings file.
Result SaveParamFile(CDtuDevice& device);
Result LoadParamFile(CDtuDevice& device);

// The load alone, into any block, with no log line and no page touched (the
// window's comparison with the saved set keeps the pages' block as it is).
// Fails as LoadParamFileFrom does, saying why; the block is then unchanged.
Result LoadParamBlock(DtuParams& params, const std::string& path);
