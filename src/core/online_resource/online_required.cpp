/*
 * Reads a JSON list of numbers into a record's field, failing the read on an element of another
 * type.
 */
#include "core/online_resource/online_required.h"

#include "core/json/json_readers.h"

namespace online_record {

namespace {
QList<double> realsOf(const QJsonArray& array, const QString& key)
{
    QList<double> out;
    out.reserve(array.size());
    for (const QJsonValue& e : array) {
        if (!e.isDouble())
            throw JsonReadError(key, QStringLiteral("expected a list of numbers, got %1").arg(jsonTypeName(e)));
        out.append(e.toDouble());
    }
    return out;
}
} // namespace

void readJsonField(const QJsonObject& o, const QString& k, QList<double>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    v = array ? realsOf(*array, k) : QList<double>{};
}

void readJsonField(const QJsonObject& o, const QString& k, std::optional<QList<double>>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    // Here [] gives a present but empty list and a missing one gives nullopt; the plain overload
    // makes both empty.
    v = array ? std::optional<QList<double>>(realsOf(*array, k)) : std::nullopt;
}

} // namespace online_record
