/*
 * Renders a product's location row as a JSON object and as one line of text; both list the fields
 * by hand, so a new column must be added to each.
 */
#include "features/products/database/product_locations_table.h"

#include "core/database/row_json.h"

QJsonObject ProductLocationDbEntity::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order of these inserts does not matter.
    QJsonObject o;
    o.insert(QStringLiteral("id"), row_json::value(id));
    o.insert(QStringLiteral("productServerId"), row_json::value(productServerId));
    o.insert(QStringLiteral("locationId"), row_json::value(locationId));
    return o;
}

QString ProductLocationDbEntity::toString() const
{
    const QStringList parts{
        QStringLiteral("id: ") + row_json::text(id),
        QStringLiteral("productServerId: ") + row_json::text(productServerId),
        QStringLiteral("locationId: ") + row_json::text(locationId)};
    return QStringLiteral("ProductLocationDbEntity(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
