/*
 * Writes a stored variation out as a JSON object and as a one-line text. Both forms take the same
 * twelve fields through row_json, so a new field has to be added to each by hand.
 * productVariationName is in neither, so two rows that differ only in it look alike here although
 * operator== tells them apart.
 */
#include "features/products/database/variations_table.h"

#include "core/database/row_json.h"

// The keys are inserted without testing the fields, so how an empty optional appears is up to
// row_json::value. QJsonObject keeps its keys sorted, so the order of these lines does not show in
// the output.
QJsonObject VariationDbEntity::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("localId"), row_json::value(localId));
    o.insert(QStringLiteral("serverId"), row_json::value(serverId));
    o.insert(QStringLiteral("productLocalId"), row_json::value(productLocalId));
    o.insert(QStringLiteral("productServerId"), row_json::value(productServerId));
    o.insert(QStringLiteral("productVariationId"), row_json::value(productVariationId));
    o.insert(QStringLiteral("name"), row_json::value(name));
    o.insert(QStringLiteral("subSku"), row_json::value(subSku));
    o.insert(QStringLiteral("defaultPurchasePrice"), row_json::value(defaultPurchasePrice));
    o.insert(QStringLiteral("dppIncTax"), row_json::value(dppIncTax));
    o.insert(QStringLiteral("profitPercent"), row_json::value(profitPercent));
    o.insert(QStringLiteral("defaultSellPrice"), row_json::value(defaultSellPrice));
    o.insert(QStringLiteral("sellPriceIncTax"), row_json::value(sellPriceIncTax));
    return o;
}

// The parts are joined in the order listed, localId first, unlike the sorted JSON keys.
QString VariationDbEntity::toString() const
{
    const QStringList parts{
        QStringLiteral("localId: ") + row_json::text(localId),
        QStringLiteral("serverId: ") + row_json::text(serverId),
        QStringLiteral("productLocalId: ") + row_json::text(productLocalId),
        QStringLiteral("productServerId: ") + row_json::text(productServerId),
        QStringLiteral("productVariationId: ") + row_json::text(productVariationId),
        QStringLiteral("name: ") + row_json::text(name),
        QStringLiteral("subSku: ") + row_json::text(subSku),
        QStringLiteral("defaultPurchasePrice: ") + row_json::text(defaultPurchasePrice),
        QStringLiteral("dppIncTax: ") + row_json::text(dppIncTax),
        QStringLiteral("profitPercent: ") + row_json::text(profitPercent),
        QStringLiteral("defaultSellPrice: ") + row_json::text(defaultSellPrice),
        QStringLiteral("sellPriceIncTax: ") + row_json::text(sellPriceIncTax)};
    return QStringLiteral("VariationDbEntity(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
