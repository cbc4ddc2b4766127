#pragma once

#include <cstdint>
#include <string>

struct CollectCmd;
struct DtuParams;
class CollectCommandList;
class Dialog;
class Toolkit;

// The command editor "命令编辑": one Modbus poll command, to be added at the end
// of the table or to modify the entry the data collection page chose. It
// checks each number while it is typed and at OK (a refusal names the field
// and its range and keeps the text), converts the preamble when its format is
// switched, and on a successful OK writes the entry of the block's
// collectCmds and ends accepted. Escape and the close box cancel. UI thread
// only; the page makes a fresh editor for every add and modify.
class CEditCmdDlg {
public:
    // What the editor is opened for.
    enum EditMode : uint8_t { kEditNothing = 0, kEditAdd = 1, kEditModify = 3 };

    // Fills the controls of `dialog` (the command editor's template) for
    // `mode`: a proposal after the list's last row to add, or entry `index`
    // of `params` to modify (the number checks may already report here).
    // Every argument must outlive the editor.
    CEditCmdDlg(Dialog& dialog, Toolkit& toolkit, DtuParams& params, const CollectCommandList& list,
                EditMode mode, int index);

    // Runs the dialog; true when OK wrote the entry.
    bool Run();

private:
    // Which form the text in the preamble edit is written in now.
    enum PreambleFormat : uint8_t { kHexFormat = 0, kStringFormat = 1 };

    void InitDialog();
    void SetEditText(int id, const std::string& text);
    void CheckNumber(int id);
    void SwitchPreambleFormat();
    void OnOk();
    // The entry OK writes, or nullptr when the mode names none.
    CollectCmd* TargetEntry() const;
    // A refusal: the message, and the dialog stays open.
    void Refuse(const char* message);
    std::string Text(int id) const;

    Dialog& dialog;
    Toolkit& toolkit;
    DtuParams& params;
    const CollectCommandList& list;
    EditMode mode;
    int index;
    uint8_t preambleFormat = kHexFormat;
    bool accepted = false;
};

// The device address proposed for a command added after `list`'s last row:
// that row's leading digits as a number, plus one ("1" for an empty list or
// a text without digits).
std::string ProposedDeviceAddress(const CollectCommandList& list);
