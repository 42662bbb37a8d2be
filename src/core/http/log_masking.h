#pragma once

#include "core/http/api_request.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace log_masking {

// Whether a key names a secret ("password", "token", "pin", ... in any letter case).
bool isSensitiveKey(const QString& key);
// A copy with the value of every sensitive key, at any depth, replaced by "***".
QJsonValue mask(const QJsonValue& value);
// `mask`, written compactly: a request or payload for the log.
QString maskedJson(const QJsonValue& value);
// A body for the log: JSON is masked and written compactly; form fields are
// masked as a map; any other text is shown as it is.
QString maskedText(const QByteArray& bytes);
QString maskedFields(const ApiFormFields& fields);

// Whether a key holds a person's contact details or a typed note (a
// customer's or lead's name, phone numbers, e-mail, address, birthday, tax
// number; a sale's, payment's or payroll's note): masked wherever a body is
// logged, since the log is read by whoever services the machine.
bool isPersonalKey(const QString& key);

// A record for the log (a sale with its customer and payment lines): secrets
// and personal values masked, and each person it embeds (its customer,
// supplier, lead) kept by id only, since a name, a city or a post code
// there says who bought.
QString recordForLog(const QJsonValue& record);

// A search the user typed, for the log: its length, never its words (a
// customer's or lead's name or mobile number is what is searched for);
// "null" for none.
QString searchForLog(const std::optional<QString>& search);

// An answer for the log, never its records: the status of its JSON ("success",
// "message", "msg", "error" and "errors", secrets and personal values masked)
// and its length; for any other text only its length.
QString answerForLog(const QByteArray& bytes);

} // namespace log_masking
