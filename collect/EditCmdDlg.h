#pragma once

#include <QDialog>
#include <cstdint>

#include "app/ControlSet.h"

struct CollectCmd;

// The command editor "命令编辑": one Modbus poll command, to be added at the end
// of the table or to modify the entry the data collection page chose. It reads
// editMode, editIndex and the list through g_collData, checks each number
// while it is typed and at OK (a refusal names the field and its range and
// keeps the text), converts the preamble when its format is switched, and on
// a successful OK writes the entry of the device block's collectCmds and sets `accepted`.
// Escape and the close box cancel. Modal, UI thread only; the page creates a
// fresh editor for every add and modify.
class CEditCmdDlg : public QDialog {
    Q_OBJECT
public:
    // Owned by the main window; sets g_editCmdDlg and fills the controls for
    // the page's editMode (the number checks may already report here).
    CEditCmdDlg();
    ~CEditCmdDlg() override;

    // Set only by a successful OK.
    bool accepted = false;

private:
    // Which form the text in the preamble edit is written in now.
    enum PreambleFormat : uint8_t { kHexFormat = 0, kStringFormat = 1 };

    void InitDialog();
    void SetEditText(int id, const QString& text);
    void CheckNumber(int id);
    void SwitchPreambleFormat(int index);
    void OnOk();
    // The entry OK writes, or nullptr when the page's state names none.
    CollectCmd* TargetEntry() const;
    // A refusal: the message, and the dialog stays open.
    void Refuse(const char* message);
    QString Text(int id) const;

    ControlSet controls;
    uint8_t preambleFormat = kHexFormat;
};

// The most recent editor while it exists, else nullptr.
extern CEditCmdDlg* g_editCmdDlg;
