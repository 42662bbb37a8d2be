/*
 * Reads and writes the id and name as JSON under the same two keys, so what toJson writes can be
 * read back by fromJson.
 */
#include "features/sell/models/selling_price_group_minimal.h"

#include "features/sell/models/model_fields.h"

SellingPriceGroupMinimal SellingPriceGroupMinimal::fromJson(const QJsonObject& json)
{
    SellingPriceGroupMinimal g;
    sell_model_fields::readRequired(json, "id", g.id);
    sell_model_fields::readRequired(json, "name", g.name);
    return g;
}

QJsonObject SellingPriceGroupMinimal::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}
