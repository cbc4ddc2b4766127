#pragma once

#include <QValidator>

#include "params/ParamFields.h"

// What an edit lets the user type, by the parameter table's rule for its
// field (params/ParamFields.h): digits only where the field has a range,
// never more device bytes than the field's limit (so that nothing typed is
// cut silently when stored), and no character the field's set command could
// not carry (so that no parameter set is saved that a load would refuse).
class FieldValidator : public QValidator {
public:
    FieldValidator(const NamedField& field, QObject* parent);
    State validate(QString& input, int& position) const override;

private:
    NamedField rule;
};
