#include "features/customer_groups/models/customer_group.h"

#include "core/json/json_fields.h"


CustomerGroup CustomerGroup::fromJson(const QJsonObject& j)
{
    CustomerGroup g;
    g.id = jsonfields::optionalInt64(j, QStringLiteral("id"));
    g.name = jsonfields::requiredString(j, QStringLiteral("name"));
    g.priceCalculationType = jsonfields::optionalString(j, QStringLiteral("priceCalculationType"));
    g.amount = jsonfields::optionalDouble(j, QStringLiteral("amount"));
    g.sellingPriceGroupId = jsonfields::optionalInt64(j, QStringLiteral("sellingPriceGroupId"));
    g.sellingPriceGroupName = jsonfields::optionalString(j, QStringLiteral("sellingPriceGroupName"));
    g.businessId = jsonfields::optionalInt64(j, QStringLiteral("businessId"));
    g.createdAt = jsonfields::optionalDate(j, QStringLiteral("createdAt"));
    g.updatedAt = jsonfields::optionalDate(j, QStringLiteral("updatedAt"));
    return g;
}

QJsonObject CustomerGroup::toJson() const
{
    QJsonObject o;
    jsonfields::putIfSet(o, QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    jsonfields::putIfSet(o, QStringLiteral("priceCalculationType"), priceCalculationType);
    jsonfields::putIfSet(o, QStringLiteral("amount"), amount);
    jsonfields::putIfSet(o, QStringLiteral("sellingPriceGroupId"), sellingPriceGroupId);
    jsonfields::putIfSet(o, QStringLiteral("sellingPriceGroupName"), sellingPriceGroupName);
    jsonfields::putIfSet(o, QStringLiteral("businessId"), businessId);
    jsonfields::putIfSet(o, QStringLiteral("createdAt"), createdAt);
    jsonfields::putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    return o;
}
