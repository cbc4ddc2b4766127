// The data collection page's logic against the fake controls: the command
// list as a view of collectCmds (numbering, the type cell's two rules, the
// renumbering after a delete), the buttons' refusals and selection rules,
// and the command editor's proposals, checks and stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/CollDataDlg.h"
#include "collect/CollectCommandList.h"
#include "collect/EditCmdDlg.h"
#include "params/DtuParams.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "res/CollectPageIds.h"
#include "res/CommandEditorIds.h"
#include "res/Templates.h"
#include "support/FakeControls.h"
#include "support/FakeToolkit.h"

namespace page = collect_page;
namespace editor = command_editor;

namespace {

// Fills slot `index` with a one-register read from register 0 with function code 03. Only the
// address and the preamble type vary; the type cell test below shows "1" labelled hex and "0"
// labelled string.
void SetCommand(DtuParams& params, int index, const char* address, const char* type) {
    CollectCmd& cmd = params.collectCmds[index];
    CopyText(cmd.deviceAddress, address);
    CopyText(cmd.functionCode, "03");
    CopyText(cmd.registerAddress, "0");
    CopyText(cmd.registerCount, "1");
    CopyText(cmd.preambleType, type);
}

// Each test builds its own page over `controls` and `params`. SetUp clears the block, so no slot
// or count carries over between tests.
class CollectTest : public testing::Test {
protected:
    void SetUp() override { ClearParams(params); }

    // The page's list after a load of `addresses`, 11, 12, ... by default.
    void Load(CDTUCollData& collect, const std::vector<const char*>& addresses) {
        // Slots are written from 0 upward with type "1". The count is set after them and before
        // LoadCollectPage, so the load sees exactly these addresses.
        for (size_t i = 0; i < addresses.size(); ++i)
            SetCommand(params, static_cast<int>(i), addresses[i], "1");
        params.collectCount = static_cast<int8_t>(addresses.size());
        collect.LoadCollectPage();
    }
    // Reads one cell from every row of the page's list control, in row order. The tests use column
    // 0 for the number, 1 for the device address, 5 for the preamble and 6 for the type label.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> cells;
        for (const ListRow& row : controls.At(page::kList).rows)
            cells.push_back(row[static_cast<size_t>(column)]);
        return cells;
    }

    DtuParams params{};
    FakeToolkit toolkit;
    FakeControls controls{kCollectPage};
    std::vector<std::vector<int>> checked;  // the rows each meter check was opened with
};

// The load rule labels only types "0" and "1" and leaves any other value blank, the empty one
// included. The edit rule labels "0" as string and everything else as hex, so "7" reads blank
// after a load but hex after an edit.
TEST_F(CollectTest, TypeCellReadsByTheRuleOfItsFill) {
    CollectCommandList list(params);
    const struct {
        const char* type;
        const char* afterLoad;
        const char* afterEdit;
    } cases[] = {{"0", "字符串", "字符串"},
                 {"1", "十六进制", "十六进制"},
                 {"7", "", "十六进制"},
                 {"", "", "十六进制"}};
    for (const auto& c : cases) {
        // Slot 0 is rewritten for each case and read back through both rules without any reload of
        // the list.
        SetCommand(params, 0, "1", c.type);
        EXPECT_EQ(list.Row(0, CollectCommandList::TypeCell::AfterLoad)[6], c.afterLoad) << c.type;
        EXPECT_EQ(list.Row(0, CollectCommandList::TypeCell::AfterEdit)[6], c.afterEdit) << c.type;
    }
}

// Building the list zeroes the block's count from 5, so a new list holds no commands until a load
// fills it.
TEST_F(CollectTest, CreatingTheListEmptiesTheCount) {
    params.collectCount = 5;
    CollectCommandList list(params);
    EXPECT_EQ(params.collectCount, 0);
    EXPECT_EQ(list.Count(), 0);
}

// Rows 1 and 2 are both selected, yet only row 1 (address 12) goes. 13 and 14 move up a slot in
// the block as well as in the list, and the count drops from 4 to 3. The numbers are rewritten as
// " 1" to " 3", each with a leading space.
TEST_F(CollectTest, DeleteMovesTheLaterCommandsUpAndRenumbers) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    Load(collect, {"11", "12", "13", "14"});
    controls.SelectRows(page::kList, {2, 1});
    controls.Click(page::kDelete);
    EXPECT_EQ(Column(0), (std::vector<std::string>{" 1", " 2", " 3"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"11", "13", "14"}));
    EXPECT_EQ(FieldText(params.collectCmds[1].deviceAddress), "13");
    EXPECT_EQ(params.collectCount, 3);
    // The command that followed stands selected in the deleted one's row.
    EXPECT_EQ(controls.SelectedRows(page::kList), (std::vector<int>{1}));

    // Deleting the last row leaves no later command to take its place, so nothing stays selected.
    controls.SelectRows(page::kList, {2});
    controls.Click(page::kDelete);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"11", "13"}));
    EXPECT_TRUE(controls.SelectedRows(page::kList).empty());
}

// With no row selected, delete and modify each show the not-selected message once, and each resets
// the edit mode from add to nothing.
TEST_F(CollectTest, ButtonsRefuseWithoutASelectionOrWhenFull) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    Load(collect, {"11", "12"});
    collect.editMode = CEditCmdDlg::kEditAdd;
    controls.Click(page::kDelete);
    controls.Click(page::kModify);
    EXPECT_EQ(toolkit.messages, (std::vector<std::string>{"命令编号未选中", "命令编号未选中"}));
    EXPECT_EQ(collect.editMode, CEditCmdDlg::kEditNothing);

    // A block filled to all kCollectCmdSlots slots makes add refuse with the limit message. Add
    // has still set the edit mode to add.
    std::vector<const char*> sixteen(kCollectCmdSlots, "1");
    Load(collect, sixteen);
    toolkit.messages.clear();
    controls.Click(page::kAdd);
    EXPECT_EQ(toolkit.messages, (std::vector<std::string>{"最大支持16条指令"}));
    EXPECT_EQ(collect.editMode, CEditCmdDlg::kEditAdd);
}

// The proposal is the last row's 200 plus one, so the "7x" in the middle plays no part. The new
// command starts with register 0, count 1, function code item 1 and format item 0, with focus on
// the address.
TEST_F(CollectTest, AddProposesTheNextAddressAndAppendsWhatOkStores) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    Load(collect, {"11", "7x", "200"});
    std::string proposed;
    toolkit.Script(kCommandEditorDialog.id, [&](FakeDialog& dialog) {
        FakeControls& form = dialog.Fake();
        proposed = form.Text(editor::kDeviceAddress);
        EXPECT_EQ(form.Text(editor::kRegisterAddress), "0");
        EXPECT_EQ(form.Text(editor::kRegisterCount), "1");
        EXPECT_EQ(form.Selected(editor::kFunctionCode), 1);
        EXPECT_EQ(form.Selected(editor::kFormat), 0);
        EXPECT_EQ(form.focused, editor::kDeviceAddress);
        // Format item 0 reads the preamble as hex digits, so "0a0B" passes and the new row's type
        // cell reads hex.
        form.Type(editor::kPreamble, "0a0B");
        form.Click(editor::kOk);
    });
    controls.Click(page::kAdd);
    // OK appended the command as the fourth row, and the count rose from 3 to 4 without any
    // message.
    EXPECT_EQ(proposed, "201");
    EXPECT_EQ(params.collectCount, 4);
    EXPECT_EQ(Column(1).back(), "201");
    EXPECT_EQ(Column(5).back(), "0a0B");
    EXPECT_EQ(Column(6).back(), "十六进制");
    EXPECT_TRUE(toolkit.messages.empty());
}

// The proposal is the leading digits of the last row's address plus one. No rows gives "1", and
// "9" gives "10". "12ab" reads as 12 and gives "13". "ab" has no digits and gives "1", and "255"
// gives "256".
TEST_F(CollectTest, ProposalAfterTheLastRowsLeadingDigits) {
    const struct {
        std::vector<const char*> rows;
        const char* proposed;
    } cases[] = {{{}, "1"}, {{"9"}, "10"}, {{"1", "12ab"}, "13"}, {{"ab"}, "1"}, {{"255"}, "256"}};
    for (const auto& c : cases) {
        // Each case starts from a cleared block and a new list, which the constructor empties, and
        // fills the list through LoadFromBlock.
        ClearParams(params);
        CollectCommandList list(params);
        for (size_t i = 0; i < c.rows.size(); ++i) SetCommand(params, static_cast<int>(i), c.rows[i], "1");
        params.collectCount = static_cast<int8_t>(c.rows.size());
        list.LoadFromBlock();
        EXPECT_EQ(ProposedDeviceAddress(list), c.proposed) << c.proposed;
    }
}

// The checks at OK in their order; a refusal keeps the dialog open.
TEST_F(CollectTest, EditorRefusesWhatTheCommandCannotCarry) {
    // Each case fails with exactly one message, so checking stops at the first refusal, in the
    // order address, register address, count, preamble. A hex preamble's odd digit count is
    // refused before its length: 33 digits gets the format message, while 34 gets the length
    // message. A string preamble of 17 characters gets the length message too. Empty address and
    // register address have messages of their own.
    const struct {
        const char* name;
        const char* address;
        const char* registerAddress;
        const char* count;
        int format;
        const char* preamble;
        const char* message;
    } cases[] = {
        {"address 256", "256", "0", "1", 0, "", "设备地址应为整数0~255"},
        {"register 65536", "1", "65536", "1", 0, "", "寄存器地址应为整数0~65535"},
        {"count 0", "1", "0", "0", 0, "", "寄存器数量应为整数1~65535"},
        {"odd hex", "1", "0", "1", 0, "ABC", "前导码格式错误"},
        {"33 hex digits", "1", "0", "1", 0, "0123456789ABCDEF0123456789ABCDEF0", "前导码格式错误"},
        {"34 hex digits", "1", "0", "1", 0, "0123456789ABCDEF0123456789ABCDEF01", "前导码长度越限"},
        {"no hex", "1", "0", "1", 0, "zz", "前导码格式错误"},
        {"17 characters", "1", "0", "1", 1, "12345678901234567", "前导码长度越限"},
        {"empty address", "", "0", "1", 0, "", "设备地址不能为空"},
        {"empty register address", "1", "", "1", 0, "", "寄存器地址不能为空"},
    };
    for (const auto& c : cases) {
        ClearParams(params);
        FakeToolkit tools;
        FakeControls list(kCollectPage);
        // Each case gets its own toolkit, controls and page, so no message or script from one case
        // reaches the next.
        CDTUCollData collect(list, params, tools, nullptr);
        bool stillOpen = false;
        tools.Script(kCommandEditorDialog.id, [&](FakeDialog& dialog) {
            FakeControls& form = dialog.Fake();
            form.Choose(editor::kFormat, c.format);
            form.Type(editor::kDeviceAddress, c.address);
            form.Type(editor::kRegisterAddress, c.registerAddress);
            form.Type(editor::kRegisterCount, c.count);
            form.Type(editor::kPreamble, c.preamble);
            // Typing runs checks of its own, as the next test shows. Clearing the messages just
            // before OK leaves only OK's.
            tools.messages.clear();
            form.Click(editor::kOk);
            // A refusal leaves the dialog unended, and nothing is stored, so the block's count
            // stays 0.
            stillOpen = !dialog.Ended();
        });
        list.Click(page::kAdd);
        EXPECT_EQ(tools.messages, (std::vector<std::string>{c.message})) << c.name;
        EXPECT_TRUE(stillOpen) << c.name;
        EXPECT_EQ(params.collectCount, 0) << c.name;
    }
}

// Each number is checked as it changes, the program's own settings included.
TEST_F(CollectTest, EditorChecksEveryNumberAsItChanges) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    SetCommand(params, 0, "1", "1");
    // The stored count is emptied so the editor has something to refuse on opening: the count
    // message shows as soon as modify opens it, before any typing.
    CopyText(params.collectCmds[0].registerCount, "");
    params.collectCount = 1;
    collect.LoadCollectPage();
    controls.SelectRows(page::kList, {0});
    std::vector<std::string> atOpen;
    toolkit.Script(kCommandEditorDialog.id, [&](FakeDialog& dialog) {
        atOpen = toolkit.messages;
        toolkit.messages.clear();
        // Typing "1a" raises the address message at once. Cancel then closes the dialog: the block
        // keeps address "1", and the edit mode and index still name a modify of row 0.
        dialog.Fake().Type(editor::kDeviceAddress, "1a");
        EXPECT_TRUE(dialog.Cancel());
    });
    controls.Click(page::kModify);
    EXPECT_EQ(atOpen, (std::vector<std::string>{"寄存器数量应为整数1~65535"}));
    EXPECT_EQ(toolkit.messages, (std::vector<std::string>{"设备地址应为整数0~255"}));
    EXPECT_EQ(collect.editMode, CEditCmdDlg::kEditModify);
    EXPECT_EQ(collect.editIndex, 0);
    EXPECT_EQ(FieldText(params.collectCmds[0].deviceAddress), "1");
}

// A format switch converts the preamble; opening in a format does not.
TEST_F(CollectTest, FormatSwitchConvertsThePreamble) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    // Type "0" is the string type, so the editor opens with the preamble shown as stored text.
    SetCommand(params, 0, "1", "0");
    StoreUtf8InField("A中", params.collectCmds[0].preamble, sizeof params.collectCmds[0].preamble);
    params.collectCount = 1;
    collect.LoadCollectPage();
    controls.SelectRows(page::kList, {0});
    std::vector<std::string> seen;
    toolkit.Script(kCommandEditorDialog.id, [&](FakeDialog& dialog) {
        FakeControls& form = dialog.Fake();
        seen.push_back(form.Text(editor::kPreamble));
        form.Choose(editor::kFormat, 0);
        seen.push_back(form.Text(editor::kPreamble));
        form.Choose(editor::kFormat, 0);
        seen.push_back(form.Text(editor::kPreamble));
        form.Choose(editor::kFormat, 1);
        seen.push_back(form.Text(editor::kPreamble));
        form.Click(editor::kOk);
    });
    controls.Click(page::kModify);
    // Switching to hex spells the field's bytes, 41 for A and D6 D0 for 中. Choosing hex a second
    // time changes nothing, and switching back restores the text. After OK with format item 1, the
    // type is stored as "0".
    EXPECT_EQ(seen, (std::vector<std::string>{"A中", "41D6D0", "41D6D0", "A中"}));
    EXPECT_EQ(FieldText(params.collectCmds[0].preambleType), "0");
}

// Only the first selected row is edited, and its selection moves to the row below while other
// selections stay. {0} becomes {1}, and the last row {2} leaves none. {1,2} becomes {2}, and {0,2}
// becomes {1,2}.
TEST_F(CollectTest, ModifyMovesTheSelectionToTheNextRow) {
    const struct {
        std::vector<int> selected;
        std::vector<int> after;
    } cases[] = {{{0}, {1}}, {{2}, {}}, {{1, 2}, {2}}, {{0, 2}, {1, 2}}};
    for (const auto& c : cases) {
        ClearParams(params);
        FakeControls list(kCollectPage);
        FakeToolkit tools;
        CDTUCollData collect(list, params, tools, nullptr);
        Load(collect, {"11", "12", "13"});
        list.SelectRows(page::kList, c.selected);
        // The script sets address 99 and confirms, so the test can see which row was edited.
        tools.Script(kCommandEditorDialog.id, [](FakeDialog& dialog) {
            dialog.Fake().Type(editor::kDeviceAddress, "99");
            dialog.Fake().Click(editor::kOk);
        });
        list.Click(page::kModify);
        EXPECT_EQ(list.SelectedRows(page::kList), c.after) << c.selected.front();
        EXPECT_EQ(list.At(page::kList).rows[static_cast<size_t>(c.selected.front())][1], "99");
    }
}

// The check callback is called even with nothing selected, receiving an empty list. It receives
// the selected rows in ascending order, so {2,0} arrives as {0,2}.
TEST_F(CollectTest, MeterCheckGetsTheSelectedRows) {
    CDTUCollData collect(controls, params, toolkit,
                         [this](const std::vector<int>& rows) { checked.push_back(rows); });
    Load(collect, {"11", "12", "13"});
    controls.Click(page::kCheck);
    controls.SelectRows(page::kList, {2, 0});
    controls.Click(page::kCheck);
    EXPECT_EQ(checked, (std::vector<std::vector<int>>{{}, {0, 2}}));
}

// The collect interval edit has a limit and stores into the block as it is typed. StoreIntervals
// skips an empty edit, so reportInterval keeps "30", and LoadIntervals then shows it.
TEST_F(CollectTest, IntervalEditsKeepTheBlockCurrent) {
    CDTUCollData collect(controls, params, toolkit, nullptr);
    EXPECT_TRUE(controls.At(page::kCollectInterval).limit);
    controls.Type(page::kCollectInterval, "15");
    EXPECT_EQ(FieldText(params.collectInterval), "15");
    CopyText(params.reportInterval, "30");
    collect.StoreIntervals();
    EXPECT_EQ(FieldText(params.reportInterval), "30");  // an empty edit leaves its field
    collect.LoadIntervals();
    EXPECT_EQ(controls.Text(page::kReportInterval), "30");
}

}  // namespace
