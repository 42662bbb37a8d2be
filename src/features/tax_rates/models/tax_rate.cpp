#include "features/tax_rates/models/tax_rate.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>

using namespace jsonfields;

TaxRate TaxRate::fromJson(const QJsonObject& o)
{
    TaxRate t;
    t.id = requiredInt(o, QStringLiteral("id"));
    t.businessId = optionalInt(o, QStringLiteral("businessId"));
    t.name = requiredString(o, QStringLiteral("name"));
    t.amount = requiredDouble(o, QStringLiteral("amount"));
    t.isTaxGroup = boolOr(o, QStringLiteral("isTaxGroup"), false);
    t.forTaxGroup = boolOr(o, QStringLiteral("forTaxGroup"), false);
    t.createdBy = optionalInt(o, QStringLiteral("createdBy"));
    t.deletedAt = optionalString(o, QStringLiteral("deletedAt"));
    t.createdAt = optionalString(o, QStringLiteral("createdAt"));
    t.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return t;
}

QJsonObject TaxRate::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("businessId"), orNull(businessId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("isTaxGroup"), isTaxGroup},
            {QStringLiteral("forTaxGroup"), forTaxGroup},
            {QStringLiteral("createdBy"), orNull(createdBy)},
            {QStringLiteral("deletedAt"), orNull(deletedAt)},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

QString TaxRate::toString() const
{
    return QStringLiteral("TaxRate(id: %1, businessId: %2, name: %3, amount: %4, isTaxGroup: %5, forTaxGroup: %6, "
                          "createdBy: %7, deletedAt: %8, createdAt: %9, updatedAt: %10)")
        .arg(QString::number(id), text(businessId), name, QString::number(amount), text(isTaxGroup), text(forTaxGroup),
             text(createdBy), text(deletedAt), text(createdAt))
        .arg(text(updatedAt));
}

size_t qHash(const TaxRate& t, size_t seed)
{
    return qHashMulti(seed, t.id, t.businessId.value_or(-1), t.businessId.has_value(), t.name, t.amount, t.isTaxGroup,
                      t.forTaxGroup, t.createdBy.value_or(-1), t.createdBy.has_value(), t.deletedAt.value_or(QString()),
                      t.createdAt.value_or(QString()), t.updatedAt.value_or(QString()));
}
