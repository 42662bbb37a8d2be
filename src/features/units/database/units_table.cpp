#include "features/units/database/units_table.h"

#include <QHashFunctions>

namespace {

QString t(qint64 v) { return QString::number(v); }
QString t(double v) { return QString::number(v); }
QString t(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString t(const QString& v) { return v; }
QString t(const QDateTime& v) { return v.toString(Qt::ISODate); }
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
template <class T>
QJsonValue j(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
QJsonValue j(const std::optional<QDateTime>& v) { return v ? QJsonValue(v->toMSecsSinceEpoch()) : QJsonValue(QJsonValue::Null); }

} // namespace

QJsonObject UnitDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), j(serverId)},
            {QStringLiteral("businessId"), j(businessId)},
            {QStringLiteral("actualName"), actualName},
            {QStringLiteral("shortName"), shortName},
            {QStringLiteral("allowDecimal"), allowDecimal},
            {QStringLiteral("baseUnitId"), j(baseUnitId)},
            {QStringLiteral("baseUnitMultiplier"), j(baseUnitMultiplier)},
            {QStringLiteral("createdBy"), j(createdBy)},
            {QStringLiteral("deletedAt"), j(deletedAt)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString UnitDbEntity::toString() const
{
    return QStringLiteral("UnitDbEntity(localId: %1, serverId: %2, businessId: %3, actualName: %4, shortName: %5, "
                          "allowDecimal: %6, baseUnitId: %7, baseUnitMultiplier: %8, createdBy: %9, ")
               .arg(t(localId), t(serverId), t(businessId), t(actualName), t(shortName), t(allowDecimal), t(baseUnitId),
                    t(baseUnitMultiplier), t(createdBy))
           + QStringLiteral("deletedAt: %1, needsSync: %2, isDeletedLocally: %3)")
                 .arg(t(deletedAt), t(needsSync), t(isDeletedLocally));
}

size_t qHash(const UnitDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, t(r.serverId), t(r.businessId), r.actualName, r.shortName, r.allowDecimal,
                      t(r.baseUnitId), t(r.baseUnitMultiplier), t(r.createdBy),
                      r.deletedAt ? r.deletedAt->toSecsSinceEpoch() : -1, r.needsSync, r.isDeletedLocally);
}

UnitsTableCompanion UnitsTableCompanion::insert(QString actualName, QString shortName, bool allowDecimal,
                                                Value<std::optional<qint64>> businessId,
                                                Value<std::optional<qint64>> baseUnitId,
                                                Value<std::optional<double>> baseUnitMultiplier,
                                                Value<std::optional<qint64>> createdBy)
{
    UnitsTableCompanion c;
    c.actualName = std::move(actualName);
    c.shortName = std::move(shortName);
    c.allowDecimal = allowDecimal;
    c.businessId = std::move(businessId);
    c.baseUnitId = std::move(baseUnitId);
    c.baseUnitMultiplier = std::move(baseUnitMultiplier);
    c.createdBy = std::move(createdBy);
    c.needsSync = true;
    return c;
}

QString UnitsTableCompanion::toString() const
{
    return QStringLiteral("UnitsTableCompanion(localId: %1, serverId: %2, businessId: %3, actualName: %4, shortName: %5, "
                          "allowDecimal: %6, baseUnitId: %7, baseUnitMultiplier: %8, createdBy: %9, ")
               .arg(t(localId), t(serverId), t(businessId), t(actualName), t(shortName), t(allowDecimal), t(baseUnitId),
                    t(baseUnitMultiplier), t(createdBy))
           + QStringLiteral("deletedAt: %1, needsSync: %2, isDeletedLocally: %3)")
                 .arg(t(deletedAt), t(needsSync), t(isDeletedLocally));
}
