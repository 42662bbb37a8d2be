#pragma once

// The record a form of typed fields sends (form_field.h): each shown field's
// value as the server takes it.

#include "core/forms/form_field.h"

#include <QJsonObject>

#include <vector>

namespace form_fields {

// By key: a text trimmed (a blank one that may stay blank as null, or left
// out of a new record, `editing` false, when the field says so); a number or
// a duration's amount as a number (null when blank, a decimal comma read as
// the point), with the duration's
// unit under its own key; a switch, a choice and the others as they are. A
// field its `shownWhen` hides is left out.
QJsonObject recordOf(const std::vector<FormField>& fields, const QJsonObject& values, bool editing = true);

// A record's values for its form: `values` in the order of `fields`, each
// under its field's key.
QJsonObject valuesInOrder(const std::vector<FormField>& fields, const std::vector<QJsonValue>& values);

} // namespace form_fields
