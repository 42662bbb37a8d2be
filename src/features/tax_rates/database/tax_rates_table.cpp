#include "features/tax_rates/database/tax_rates_table.h"

#include <QHashFunctions>
#include <QStringList>

namespace {

QString t(qint64 v) { return QString::number(v); }
QString t(double v) { return QString::number(v); }
QString t(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString t(const QString& v) { return v; }
template <class T>
QString t(const std::optional<T>& v)
{
    return v ? t(*v) : QStringLiteral("null");
}
template <class T>
QString t(const Value<T>& v)
{
    return v.present() ? QStringLiteral("Value(") + t(v.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}
QJsonValue j(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

} // namespace

QJsonObject TaxRateDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},   {QStringLiteral("serverId"), serverId},
            {QStringLiteral("name"), name},         {QStringLiteral("amount"), amount},
            {QStringLiteral("isTaxGroup"), isTaxGroup}, {QStringLiteral("forTaxGroup"), forTaxGroup},
            {QStringLiteral("businessId"), j(businessId)}, {QStringLiteral("createdBy"), j(createdBy)}};
}

QString TaxRateDbEntity::toString() const
{
    return QStringLiteral("TaxRateDbEntity(localId: %1, serverId: %2, name: %3, amount: %4, isTaxGroup: %5, "
                          "forTaxGroup: %6, businessId: %7, createdBy: %8)")
        .arg(t(localId), t(serverId), t(name), t(amount), t(isTaxGroup), t(forTaxGroup), t(businessId), t(createdBy));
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
        .arg(t(localId), t(serverId), t(name), t(amount), t(isTaxGroup), t(forTaxGroup), t(businessId), t(createdBy));
}
