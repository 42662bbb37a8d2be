#pragma once

// The record a form of typed fields sends (form_field.h): each shown field's
// value as the server takes it.

#include "core/forms/form_field.h"

#include <QJsonObject>

#include <vector>

namespace form_fields {

// By key: a text trimmed (a blank one that may stay blank as null); a number
// or a duration's amount as a number (null when blank), with the duration's
// unit under its own key; a switch, a choice and the others as they are. A
// field its `shownWhen` hides is left out.
QJsonObject recordOf(const std::vector<FormField>& fields, const QJsonObject& values);

} // namespace form_fields
