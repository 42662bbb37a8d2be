/*
 * Converts a table record between JSON, a printable string and a hash. The optional fields stay
 * unset when their key is absent and are left out again on writing, and the hash is built from
 * that same JSON, so a new field has to be added to the reader, the writer and the string
 * together.
 */
#include "features/tables/models/table_model.h"

#include "core/json/json_fields.h"
#include "core/json/json_hash.h"

#include <QHash>

using namespace jsonfields;

TableModel TableModel::fromJson(const QJsonObject& json)
{
    TableModel t;
    t.id = requiredInt(json, QStringLiteral("id"));
    t.businessId = optionalInt(json, QStringLiteral("businessId"));
    t.locationId = optionalInt(json, QStringLiteral("locationId"));
    t.name = optionalString(json, QStringLiteral("name"));
    t.description = optionalString(json, QStringLiteral("description"));
    t.createdBy = optionalInt(json, QStringLiteral("createdBy"));
    t.deletedAt = optionalString(json, QStringLiteral("deletedAt"));
    t.createdAt = optionalString(json, QStringLiteral("createdAt"));
    t.updatedAt = optionalString(json, QStringLiteral("updatedAt"));
    return t;
}

QJsonObject TableModel::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    putIfSet(o, QStringLiteral("businessId"), businessId);
    putIfSet(o, QStringLiteral("locationId"), locationId);
    putIfSet(o, QStringLiteral("name"), name);
    putIfSet(o, QStringLiteral("description"), description);
    putIfSet(o, QStringLiteral("createdBy"), createdBy);
    putIfSet(o, QStringLiteral("deletedAt"), deletedAt);
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    return o;
}

QString TableModel::toString() const
{
    // One arg() call with nine strings fills all markers in a single pass, so a name that itself
    // contains "%1" is not expanded again.
    return QStringLiteral("TableModel(id: %1, businessId: %2, locationId: %3, name: %4, description: %5, createdBy: %6, "
                          "deletedAt: %7, createdAt: %8, updatedAt: %9)")
        .arg(QString::number(id), text(businessId), text(locationId), text(name), text(description), text(createdBy),
             text(deletedAt), text(createdAt), text(updatedAt));
}

// Equal tables write equal JSON and so hash alike, as QHash needs alongside operator==.
size_t qHash(const TableModel& table, size_t seed)
{
    return jsonfields::hashOfJson(table.toJson(), seed);
}
