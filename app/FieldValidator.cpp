/*
 * Accepts a text only when FieldTakes allows the whole of it for the stored field rule; anything
 * else is rejected as typed, never held as intermediate.
 */
#include "app/FieldValidator.h"

#include "ui/FieldInput.h"

FieldValidator::FieldValidator(const NamedField& field, QObject* parent) : QValidator(parent), rule(field) {}

QValidator::State FieldValidator::validate(QString& input, int&) const {
    return FieldTakes(rule, input.toStdString()) ? Acceptable : Invalid;
}
