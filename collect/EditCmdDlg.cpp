#include "collect/EditCmdDlg.h"

#include <string>

#include "collect/CollectCommandList.h"
#include "collect/PreambleFormat.h"
#include "pages/FieldBinding.h"
#include "params/DtuParams.h"
#include "params/ParamTable.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "res/CommandEditorIds.h"
#include "ui/Toolkit.h"

namespace ids = command_editor;

namespace {

// Item indexes of the two drop-down lists, as the template orders them.
constexpr int kFunction01 = 0;
constexpr int kFunction03 = 1;
constexpr int kHexIndex = 0;
constexpr int kStringIndex = 1;

// The device command carries the preamble as 16 bytes at most.
constexpr size_t kMaxHexDigits = 32;
constexpr size_t kMaxTextChars = 16;

const char* const kBadPreambleFormat = "前导码格式错误";
const char* const kPreambleTooLong = "前导码长度越限";
const char* const kNoDeviceAddress = "设备地址不能为空";
const char* const kNoRegisterAddress = "寄存器地址不能为空";
const char* const kUnsupported = "不支持该功能";

// The number edits, checked on every change and again at OK. The limits fit
// the device command, which carries the address as two hexadecimal digits and
// the register address and count as four. An empty text has the value 0.
struct NumberRule {
    int id;
    const char* label;  // as the dialog labels the edit
    size_t maxChars;
    ValueRange range;
};
constexpr NumberRule kNumberRules[] = {
    {ids::kDeviceAddress, "设备地址", 3, kCollectDeviceAddressRange},
    {ids::kRegisterAddress, "寄存器地址", 5, kCollectRegisterAddressRange},
    {ids::kRegisterCount, "寄存器数量", 5, kCollectRegisterCountRange},
};

// The refusal names the field and its range.
std::string RangeMessage(const NumberRule& rule) {
    return std::string(rule.label) + "应为整数" + std::to_string(rule.range.min) + "~" +
           std::to_string(rule.range.max);
}

const NumberRule& RuleFor(int id) {
    for (const NumberRule& rule : kNumberRules) {
        if (rule.id == id) return rule;
    }
    return kNumberRules[0];
}

// Decimal digits only (no sign, no blank), leading zeros allowed.
bool NumberAccepted(const std::string& text, const NumberRule& rule) {
    const std::string bytes = Utf8ToDevice(text);
    if (bytes.size() > rule.maxChars) return false;
    int value = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= rule.range.min && value <= rule.range.max;
}

// Characters of UTF-8 text, as an edit counts them.
size_t CharCount(const std::string& text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::string ProposedDeviceAddress(const CollectCommandList& list) {
    const int rows = list.Count();
    if (rows == 0) return "1";
    int value = 0;
    for (char c : list.DeviceAddress(rows - 1)) {
        if (c < '0' || c > '9' || value > kNumberRules[0].range.max) break;
        value = value * 10 + (c - '0');
    }
    return std::to_string(value + 1);
}

CEditCmdDlg::CEditCmdDlg(Dialog& dialog, Toolkit& toolkit, DtuParams& params, const CollectCommandList& list,
                         EditMode mode, int index)
    : dialog(dialog), toolkit(toolkit), params(params), list(list), mode(mode), index(index) {
    Controls& form = dialog.Form();
    for (const NumberRule& rule : kNumberRules)
        form.OnChange(rule.id, [this, id = rule.id] { CheckNumber(id); });
    // The user's choices only: the initialisation selects without converting.
    form.OnChange(ids::kFormat, [this] { SwitchPreambleFormat(); });
    form.OnCommand(ids::kOk, [this] { OnOk(); });
    InitDialog();
}

bool CEditCmdDlg::Run() {
    accepted = false;
    return dialog.Run() && accepted;
}

void CEditCmdDlg::InitDialog() {
    Controls& form = dialog.Form();
    form.Select(ids::kFunctionCode, -1);
    form.Select(ids::kFormat, -1);
    if (mode == kEditAdd) {
        SetEditText(ids::kDeviceAddress, ProposedDeviceAddress(list));
        form.Select(ids::kFunctionCode, kFunction03);
        form.Select(ids::kFormat, kHexIndex);
        preambleFormat = kHexFormat;
        SetEditText(ids::kRegisterAddress, "0");
        SetEditText(ids::kRegisterCount, "1");
    } else if (mode == kEditModify && index >= 0 && index < static_cast<int>(kCollectCmdSlots)) {
        const CollectCmd& cmd = params.collectCmds[index];
        SetEditText(ids::kDeviceAddress, ShownText(cmd.deviceAddress));
        SetEditText(ids::kRegisterAddress, ShownText(cmd.registerAddress));
        SetEditText(ids::kRegisterCount, ShownText(cmd.registerCount));
        SetEditText(ids::kPreamble, ShownText(cmd.preamble));
        // Any stored code other than 03 opens as 01.
        form.Select(ids::kFunctionCode,
                    FieldText(cmd.functionCode).starts_with("03") ? kFunction03 : kFunction01);
        const bool hex = cmd.preambleType[0] == '1';
        form.Select(ids::kFormat, hex ? kHexIndex : kStringIndex);
        preambleFormat = hex ? kHexFormat : kStringFormat;
    }
    form.Focus(ids::kDeviceAddress);
}

// Setting a text counts as a change even when the text stays the same, so a
// stored empty count is reported while the dialog opens.
void CEditCmdDlg::SetEditText(int id, const std::string& text) {
    if (Text(id) != text) {
        dialog.Form().SetText(id, text);
    } else if (id != ids::kPreamble) {
        CheckNumber(id);
    }
}

// What the user typed stays, to be corrected; OK refuses it as long as it is wrong.
void CEditCmdDlg::CheckNumber(int id) {
    const NumberRule& rule = RuleFor(id);
    if (!NumberAccepted(Text(id), rule)) toolkit.ShowMessage(RangeMessage(rule));
}

void CEditCmdDlg::SwitchPreambleFormat() {
    Controls& form = dialog.Form();
    const int chosen = form.Selected(ids::kFormat);
    if (chosen == kHexIndex && preambleFormat != kHexFormat) {
        preambleFormat = kHexFormat;
        form.SetText(ids::kPreamble, PreambleAsHex(Text(ids::kPreamble)));
    } else if (chosen == kStringIndex && preambleFormat != kStringFormat) {
        preambleFormat = kStringFormat;
        form.SetText(ids::kPreamble, PreambleAsText(Text(ids::kPreamble)));
    }
}

// The checks run in a fixed order; fields stored before a refusal stay in the
// entry (beyond collectCount when adding; shown again by the page when modifying).
void CEditCmdDlg::OnOk() {
    Controls& form = dialog.Form();
    for (const NumberRule& rule : kNumberRules) {
        if (!NumberAccepted(Text(rule.id), rule)) {
            form.Focus(rule.id);
            return toolkit.ShowMessage(RangeMessage(rule));
        }
    }
    const std::string preamble = Text(ids::kPreamble);
    const int format = form.Selected(ids::kFormat);
    if (format == kHexIndex) {
        // Odd length first: 33 digits are a format error, not a length error.
        if (CharCount(preamble) % 2 != 0) return Refuse(kBadPreambleFormat);
        if (CharCount(preamble) > kMaxHexDigits) return Refuse(kPreambleTooLong);
        if (!preamble.empty() && !IsHexPreamble(preamble)) return Refuse(kBadPreambleFormat);
    } else if (format == kStringIndex) {
        if (CharCount(preamble) > kMaxTextChars) return Refuse(kPreambleTooLong);
    }

    CollectCmd* cmd = TargetEntry();
    if (!cmd) return;
    if (Text(ids::kDeviceAddress).empty()) return Refuse(kNoDeviceAddress);
    StoreFieldText(Text(ids::kDeviceAddress), cmd->deviceAddress, sizeof cmd->deviceAddress);

    switch (form.Selected(ids::kFunctionCode)) {
        case kFunction01:
            CopyText(cmd->functionCode, "01");
            break;
        case kFunction03:
            CopyText(cmd->functionCode, "03");
            break;
        default:
            return Refuse(kUnsupported);
    }

    if (Text(ids::kRegisterAddress).empty()) return Refuse(kNoRegisterAddress);
    StoreFieldText(Text(ids::kRegisterAddress), cmd->registerAddress, sizeof cmd->registerAddress);
    StoreFieldText(Text(ids::kRegisterCount), cmd->registerCount, sizeof cmd->registerCount);
    StoreFieldText(preamble, cmd->preamble, sizeof cmd->preamble);
    if (format == kHexIndex) {
        CopyText(cmd->preambleType, "1");
    } else if (format == kStringIndex) {
        CopyText(cmd->preambleType, "0");
    } else {
        return Refuse(kUnsupported);
    }
    accepted = true;
    dialog.End(true);
}

CollectCmd* CEditCmdDlg::TargetEntry() const {
    const int entry = mode == kEditAdd ? list.Count() : mode == kEditModify ? index : -1;
    if (entry < 0 || entry >= static_cast<int>(kCollectCmdSlots)) return nullptr;
    return &params.collectCmds[entry];
}

void CEditCmdDlg::Refuse(const char* message) {
    toolkit.ShowMessage(message);
}

std::string CEditCmdDlg::Text(int id) const {
    return dialog.Form().Text(id);
}
