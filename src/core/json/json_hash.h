#pragma once

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

namespace jsonfields {

// A record's hash by its JSON form. QJsonDocument writes the keys sorted and
// 25.0 as 25, so records that write equal JSON hash alike.
inline size_t hashOfJson(const QJsonObject& json, size_t seed = 0)
{
    return qHash(QJsonDocument(json).toJson(QJsonDocument::Compact), seed);
}

} // namespace jsonfields
