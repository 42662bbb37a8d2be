#pragma once

#include "core/http/api_request.h"

#include <QJsonValue>
#include <QString>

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

} // namespace log_masking
