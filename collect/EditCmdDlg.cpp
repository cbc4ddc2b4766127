#include "collect/EditCmdDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "collect/CollDataDlg.h"
#include "collect/OkMessage.h"
#include "collect/PreambleFormat.h"
#include "device/DtuDevice.h"
#include "params/DtuParams.h"
#include "params/ProgramDevice.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "res/CommandEditorIds.h"
#include "res/Templates.h"

CEditCmdDlg* g_editCmdDlg = nullptr;

namespace ids = command_editor;

namespace {

// Item indexes of the two drop-down lists, as the template orders them.
constexpr int kFunction01 = 0;
constexpr int kFunction03 = 1;
constexpr int kHexIndex = 0;
constexpr int kStringIndex = 1;

// The device command carries the preamble as 16 bytes at most.
constexpr int kMaxHexDigits = 32;
constexpr int kMaxTextChars = 16;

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
    int minValue;
    int maxValue;
};
constexpr NumberRule kNumberRules[] = {
    {ids::kDeviceAddress, "设备地址", 3, 0, 255},
    {ids::kRegisterAddress, "寄存器地址", 5, 0, 65535},
    {ids::kRegisterCount, "寄存器数量", 5, 1, 65535},
};

// The refusal names the field and its range.
QString RangeMessage(const NumberRule& rule) {
    return QStringLiteral("%1应为整数%2~%3")
        .arg(QString::fromUtf8(rule.label))
        .arg(rule.minValue)
        .arg(rule.maxValue);
}

const NumberRule& RuleFor(int id) {
    for (const NumberRule& rule : kNumberRules) {
        if (rule.id == id) return rule;
    }
    return kNumberRules[0];
}

// Decimal digits only (no sign, no blank), leading zeros allowed.
bool NumberAccepted(const QString& text, const NumberRule& rule) {
    const std::string bytes = Utf8ToDevice(text.toStdString());
    if (bytes.size() > rule.maxChars) return false;
    int value = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= rule.minValue && value <= rule.maxValue;
}

// The address after the one shown in the list's last row: its leading digits
// as a number, plus one ("1" for an empty list or a text without digits).
QString ProposedDeviceAddress(const CDTUCollData& page) {
    const int rows = page.RowCount();
    if (rows == 0) return QStringLiteral("1");
    const QString last = page.RowDeviceAddress(rows - 1);
    int value = 0;
    for (QChar c : last) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || value > kNumberRules[0].maxValue) break;
        value = value * 10 + (c.unicode() - '0');
    }
    return QString::number(value + 1);
}

}  // namespace

CEditCmdDlg::CEditCmdDlg() : QDialog(g_collData ? g_collData->window() : nullptr) {
    g_editCmdDlg = this;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    controls.Build(this, kCommandEditorDialog);
    for (int id : {ids::kDeviceAddress, ids::kRegisterAddress, ids::kRegisterCount, ids::kPreamble})
        controls.Get<QLineEdit>(id)->setAlignment(Qt::AlignCenter);
    for (const NumberRule& rule : kNumberRules) {
        connect(controls.Get<QLineEdit>(rule.id), &QLineEdit::textChanged, this,
                [this, id = rule.id] { CheckNumber(id); });
    }
    // The user's choices only: the initialisation selects without converting.
    connect(controls.Get<QComboBox>(ids::kFormat), &QComboBox::activated, this,
            &CEditCmdDlg::SwitchPreambleFormat);
    connect(controls.Get<QPushButton>(ids::kOk), &QPushButton::clicked, this, &CEditCmdDlg::OnOk);
    InitDialog();
}

CEditCmdDlg::~CEditCmdDlg() {
    if (g_editCmdDlg == this) g_editCmdDlg = nullptr;
}

void CEditCmdDlg::InitDialog() {
    auto* function = controls.Get<QComboBox>(ids::kFunctionCode);
    auto* format = controls.Get<QComboBox>(ids::kFormat);
    function->setCurrentIndex(-1);
    format->setCurrentIndex(-1);
    const CDTUCollData* page = g_collData;
    const int mode = page ? page->editMode : int{CDTUCollData::kEditNothing};
    const int index = page ? page->editIndex : -1;

    if (mode == CDTUCollData::kEditAdd) {
        accepted = false;
        SetEditText(ids::kDeviceAddress, ProposedDeviceAddress(*page));
        function->setCurrentIndex(kFunction03);
        format->setCurrentIndex(kHexIndex);
        preambleFormat = kHexFormat;
        SetEditText(ids::kRegisterAddress, QStringLiteral("0"));
        SetEditText(ids::kRegisterCount, QStringLiteral("1"));
    } else if (mode == CDTUCollData::kEditModify && index >= 0 &&
               index < static_cast<int>(kCollectCmdSlots)) {
        accepted = false;
        const CollectCmd& cmd = ProgramDevice()->Params().collectCmds[index];
        const auto text = [](const auto& field) { return PageWindow::FieldText(field, sizeof field); };
        SetEditText(ids::kDeviceAddress, text(cmd.deviceAddress));
        SetEditText(ids::kRegisterAddress, text(cmd.registerAddress));
        SetEditText(ids::kRegisterCount, text(cmd.registerCount));
        SetEditText(ids::kPreamble, text(cmd.preamble));
        // Any stored code other than 03 opens as 01.
        function->setCurrentIndex(FieldText(cmd.functionCode).starts_with("03") ? kFunction03 : kFunction01);
        const bool hex = cmd.preambleType[0] == '1';
        format->setCurrentIndex(hex ? kHexIndex : kStringIndex);
        preambleFormat = hex ? kHexFormat : kStringFormat;
    }
    controls.Control(ids::kDeviceAddress)->setFocus();
}

// Setting a text counts as a change even when the text stays the same, so a
// stored empty count is reported while the dialog opens.
void CEditCmdDlg::SetEditText(int id, const QString& text) {
    auto* edit = controls.Get<QLineEdit>(id);
    if (edit->text() != text) {
        edit->setText(text);
    } else if (id != ids::kPreamble) {
        CheckNumber(id);
    }
}

// What the user typed stays, to be corrected; OK refuses it as long as it is wrong.
void CEditCmdDlg::CheckNumber(int id) {
    const NumberRule& rule = RuleFor(id);
    if (!NumberAccepted(Text(id), rule)) ShowOkMessage(this, RangeMessage(rule));
}

void CEditCmdDlg::SwitchPreambleFormat(int index) {
    auto* preamble = controls.Get<QLineEdit>(ids::kPreamble);
    if (index == kHexIndex && preambleFormat != kHexFormat) {
        preambleFormat = kHexFormat;
        preamble->setText(PreambleAsHex(preamble->text()));
    } else if (index == kStringIndex && preambleFormat != kStringFormat) {
        preambleFormat = kStringFormat;
        preamble->setText(PreambleAsText(preamble->text()));
    }
}

// The checks run in a fixed order; fields stored before a refusal stay in the
// entry (beyond collectCount when adding; shown again by the page when modifying).
void CEditCmdDlg::OnOk() {
    for (const NumberRule& rule : kNumberRules) {
        if (!NumberAccepted(Text(rule.id), rule)) {
            controls.Control(rule.id)->setFocus();
            return ShowOkMessage(this, RangeMessage(rule));
        }
    }
    const QString preamble = Text(ids::kPreamble);
    const int format = controls.Get<QComboBox>(ids::kFormat)->currentIndex();
    if (format == kHexIndex) {
        // Odd length first: 33 digits are a format error, not a length error.
        if (preamble.size() % 2 != 0) return Refuse(kBadPreambleFormat);
        if (preamble.size() > kMaxHexDigits) return Refuse(kPreambleTooLong);
        if (!preamble.isEmpty() && !IsHexPreamble(preamble)) return Refuse(kBadPreambleFormat);
    } else if (format == kStringIndex) {
        if (preamble.size() > kMaxTextChars) return Refuse(kPreambleTooLong);
    }

    CollectCmd* cmd = TargetEntry();
    if (!cmd) return;
    if (Text(ids::kDeviceAddress).isEmpty()) return Refuse(kNoDeviceAddress);
    PageWindow::StoreText(Text(ids::kDeviceAddress), cmd->deviceAddress, sizeof cmd->deviceAddress);

    switch (controls.Get<QComboBox>(ids::kFunctionCode)->currentIndex()) {
        case kFunction01:
            CopyText(cmd->functionCode, "01");
            break;
        case kFunction03:
            CopyText(cmd->functionCode, "03");
            break;
        default:
            return Refuse(kUnsupported);
    }

    if (Text(ids::kRegisterAddress).isEmpty()) return Refuse(kNoRegisterAddress);
    PageWindow::StoreText(Text(ids::kRegisterAddress), cmd->registerAddress, sizeof cmd->registerAddress);
    PageWindow::StoreText(Text(ids::kRegisterCount), cmd->registerCount, sizeof cmd->registerCount);
    PageWindow::StoreText(preamble, cmd->preamble, sizeof cmd->preamble);
    if (format == kHexIndex) {
        CopyText(cmd->preambleType, "1");
    } else if (format == kStringIndex) {
        CopyText(cmd->preambleType, "0");
    } else {
        return Refuse(kUnsupported);
    }
    accepted = true;

    // A successful modify moves the selection on to the next row (the page
    // then rebuilds the modified row unselected).
    if (g_collData->editMode == CDTUCollData::kEditModify && g_collData->RowCount() > 0) {
        const int row = g_collData->FirstSelectedRow();
        if (row >= 0) g_collData->AddRowToSelection(row + 1 < g_collData->RowCount() ? row + 1 : row);
    }
    accept();
}

CollectCmd* CEditCmdDlg::TargetEntry() const {
    if (!g_collData) return nullptr;
    const int index =
        g_collData->editMode == CDTUCollData::kEditAdd ? g_collData->RowCount() : g_collData->editIndex;
    if (index < 0 || index >= static_cast<int>(kCollectCmdSlots)) return nullptr;
    return &ProgramDevice()->Params().collectCmds[index];
}

void CEditCmdDlg::Refuse(const char* message) {
    ShowOkMessage(this, QString::fromUtf8(message));
}

QString CEditCmdDlg::Text(int id) const {
    return controls.Get<QLineEdit>(id)->text();
}
