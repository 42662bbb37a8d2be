#include "features/tax_rates/database/tax_rates_table.h"

#include "core/database/row_json.h"

#include <QHashFunctions>
#include <QStringList>

QJsonObject TaxRateDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},   {QStringLiteral("serverId"), serverId},
            {QStringLiteral("name"), name},         {QStringLiteral("amount"), amount},
            {QStringLiteral("isTaxGroup"), isTaxGroup}, {QStringLiteral("forTaxGroup"), forTaxGroup},
            {QStringLiteral("businessId"), row_json::value(businessId)}, {QStringLiteral("createdBy"), row_json::value(createdBy)}};
}

QString TaxRateDbEntity::toString() const
{
    return QStringLiteral("TaxRateDbEntity(localId: %1, serverId: %2, name: %3, amount: %4, isTaxGroup: %5, "
                          "forTaxGroup: %6, businessId: %7, createdBy: %8)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(amount), row_json::text(isTaxGroup), row_json::text(forTaxGroup), row_json::text(businessId), row_json::text(createdBy));
}

size_t qHash(const TaxRateDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, r.serverId, r.name, r.amount, r.isTaxGroup, r.forTaxGroup,
                      r.businessId.value_or(-1), r.businessId.has_value(), r.createdBy.value_or(-1), r.createdBy.has_value());
}

QString TaxRatesTableCompanion::toString() const
{
    return QStringLiteral("TaxRatesTableCompanion(localId: %1, serverId: %2, name: %3, amount: %4, isTaxGroup: %5, "
                          "forTaxGroup: %6, businessId: %7, createdBy: %8)")
        .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(amount), row_json::text(isTaxGroup), row_json::text(forTaxGroup), row_json::text(businessId), row_json::text(createdBy));
}
