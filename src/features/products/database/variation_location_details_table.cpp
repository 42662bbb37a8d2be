/*
 * Gives a stock row of one variation at one location as JSON and as readable text, taking both
 * from the same eleven fields through the row_json helpers.
 */
#include "features/products/database/variation_location_details_table.h"

#include "core/database/row_json.h"

// Writes all eleven members by hand; a new member needs an insert here and a part in toString.
QJsonObject VariationLocationDetailDbEntity::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("localId"), row_json::value(localId));
    // Empty optionals are handed over as they are, so row_json::value settles how they look.
    o.insert(QStringLiteral("serverId"), row_json::value(serverId));
    o.insert(QStringLiteral("productId"), row_json::value(productId));
    o.insert(QStringLiteral("productLocalId"), row_json::value(productLocalId));
    o.insert(QStringLiteral("productVariationId"), row_json::value(productVariationId));
    // Server and local id are separate keys: a row may know its variation by one and not by the
    // other.
    o.insert(QStringLiteral("variationServerId"), row_json::value(variationServerId));
    o.insert(QStringLiteral("variationLocalId"), row_json::value(variationLocalId));
    o.insert(QStringLiteral("locationId"), row_json::value(locationId));
    o.insert(QStringLiteral("qtyAvailable"), row_json::value(qtyAvailable));
    o.insert(QStringLiteral("createdAt"), row_json::value(createdAt));
    o.insert(QStringLiteral("updatedAt"), row_json::value(updatedAt));
    return o;
}

QString VariationLocationDetailDbEntity::toString() const
{
    // The order of this list is the order in the text.
    const QStringList parts{
        QStringLiteral("localId: ") + row_json::text(localId),
        QStringLiteral("serverId: ") + row_json::text(serverId),
        QStringLiteral("productId: ") + row_json::text(productId),
        QStringLiteral("productLocalId: ") + row_json::text(productLocalId),
        QStringLiteral("productVariationId: ") + row_json::text(productVariationId),
        QStringLiteral("variationServerId: ") + row_json::text(variationServerId),
        QStringLiteral("variationLocalId: ") + row_json::text(variationLocalId),
        QStringLiteral("locationId: ") + row_json::text(locationId),
        QStringLiteral("qtyAvailable: ") + row_json::text(qtyAvailable),
        QStringLiteral("createdAt: ") + row_json::text(createdAt),
        QStringLiteral("updatedAt: ") + row_json::text(updatedAt)};
    // Eleven parts, ten separators, one closing bracket.
    return QStringLiteral("VariationLocationDetailDbEntity(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
