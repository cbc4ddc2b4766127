#pragma once

#include <QString>
#include <QValidator>
#include <cstddef>

#include "params/ParamFields.h"

// What the pages let the user type, and what a write refuses, by the
// parameter table's rules for each field (params/ParamFields.h).

// Why a text cannot stand in a field's edit, the first rule it breaks.
enum class InputFault {
    None,
    LineBreak,   // a line break or another control character: only a paste brings one
    NotDigits,   // the field has a range
    Separator,   // a ',' where the field's set command carries other fields after it
    CommandEnd,  // a '#', which ends every set command
    TooLong,     // more device bytes than the field's limit
};
InputFault FieldInputFault(const NamedField& field, const QString& text);

// The message of a refused paste or drop (`verb`: "粘贴" or "拖入") of
// `inserted` into the edit of `field`, with `fault` the reason: the field by
// its label and the rule, its limit in device bytes for a text too long.
QString InsertRefusal(const NamedField& field, InputFault fault, const QString& inserted,
                      const QString& verb);

// Takes digits only where the field has a range, never more device bytes
// than the field's limit (so that nothing typed is cut silently when stored),
// and no character the field's set command could not carry (so that no
// parameter set is saved that a load would refuse).
class FieldValidator : public QValidator {
public:
    FieldValidator(const NamedField& field, QObject* parent);
    State validate(QString& input, int& position) const override;

private:
    NamedField rule;
};

// Notes what a page stored in the block field at `field` (pages/AtDlg.h,
// StoreText): a character the device code page lacks went in as '?', which
// the write must not send. Text the code page holds clears the note.
void NoteStoredText(const char* field, const QString& text);
// The field's control was filled from the block: it shows the block's text.
void ForgetStoredText(const char* field);

// The message of a refused write: the first field of `params` (in the
// table's order) that a page stored with a character the device code page
// lacks, whose value the device's command could not carry as typed or that
// lies outside the range its page states, named by its label; empty when
// every value can go. Collection commands behind the count are not looked at.
QString UnsendableValueMessage(DtuParams& params);
