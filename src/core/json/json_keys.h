#pragma once

#include <QJsonValue>
#include <QSet>
#include <QString>

// Key-driven clean-ups of the server's JSON. The keys are the records' own:
// each model names the keys its records carry, this file only walks the tree.

// Text ids ("15", " 15 ") become numbers under `idKeys`, at any depth;
// a text that reads as no number becomes null.
QJsonValue numericIdsFromText(const QJsonValue& value, const QSet<QString>& idKeys);

// What withCamelKeys does to the values under a record family's camelCase keys.
struct JsonKeyTypes {
    // A text is trimmed and read as a number (null when it reads as none).
    QSet<QString> numbers;
    // A number or a flag becomes its text.
    QSet<QString> texts;
    // A value that is no flag becomes true for 1, "1" or "true", else false.
    QSet<QString> flags;
};

// camelCase keys added beside the snake_case ones (an existing camelCase key
// wins), and the values under the keys of `types` given their types; the
// numeric texts of a list under a key ending in "Ids" or "_ids" become integers.
QJsonValue withCamelKeys(const QJsonValue& value, const JsonKeyTypes& types);

// business_id -> businessId, line_2 -> line2.
QString camelCaseKey(const QString& key);
