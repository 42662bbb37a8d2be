#pragma once

#include "sandbox_server/sandbox_database.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <string>

namespace sandbox {

// Small readings and writings of values that several resource families share:
// one definition each, so that their answers keep one form. A route file keeps
// its own helper only where its rule differs from these.

// A column or key that is not there answered as null; every other value as it is.
QJsonValue orNull(const QJsonValue& value);

// A number sent as a number or as its text (blanks around it allowed, finite
// only); nothing for anything else.
std::optional<double> numberOf(const QJsonValue& value);
// The same, and true and false read as 1 and 0 (sale payloads send flags either way).
std::optional<double> numberOrFlagOf(const QJsonValue& value);

// A text field of `body` with the blanks around it cut; nothing when the field
// is absent, not text, or blank.
std::optional<std::string> trimmedText(const QJsonObject& body, const QString& key);
// The same bound as an SQL value: NULL for nothing.
SqlValue trimmedTextOrNull(const QJsonObject& body, const QString& key);
// A text field of `body` with the blanks around it cut; empty when it is absent
// or not text.
std::string trimmedTextOrEmpty(const QJsonObject& body, const QString& key);

// An amount as the server writes it in text: four decimals ("12.5000").
QString money(double amount);

// `text` safe inside HTML: &, < and > as entities.
QString htmlEscaped(QString text);

// The clock in the forms the server writes:
// UTC with milliseconds, "2024-03-04T09:30:00.123Z" (stamps of the sandbox's own rows),
std::string nowUtcMillis();
// UTC with microseconds, "2024-03-04T09:30:00.123000Z" (the created_at and
// updated_at of sales, their returns and the invoice settings),
std::string nowUtcMicros();
// local time without a zone, "2024-03-04 10:30:00" (transaction dates and the
// stamps of stock moves).
std::string nowLocalText();

} // namespace sandbox
