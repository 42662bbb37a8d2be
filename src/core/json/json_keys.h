#pragma once

#include <QJsonValue>
#include <QString>

// Text ids ("15", " 15 ") become numbers under the 24 id keys, at any depth.
QJsonValue numericIdsFromText(const QJsonValue& value);

// camelCase keys added beside the snake_case ones (an existing camelCase key
// wins), and the known numeric, text and flag fields given their types.
QJsonValue withCamelKeys(const QJsonValue& value);

// business_id -> businessId, line_2 -> line2.
QString camelCaseKey(const QString& key);
