#include "features/brands/database/brands_table.h"

#include <QHashFunctions>

namespace {

QString t(qint64 v) { return QString::number(v); }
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
template <class T>
QJsonValue j(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject BrandDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), j(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), j(description)},
            {QStringLiteral("businessId"), j(businessId)},
            {QStringLiteral("createdBy"), j(createdBy)},
            {QStringLiteral("useForRepair"), j(useForRepair)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString BrandDbEntity::toString() const
{
    return QStringLiteral("BrandDbEntity(localId: %1, serverId: %2, name: %3, description: %4, businessId: %5, "
                          "createdBy: %6, useForRepair: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(t(localId), t(serverId), t(name), t(description), t(businessId), t(createdBy), t(useForRepair),
             t(needsSync), t(isDeletedLocally));
}

size_t qHash(const BrandDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, t(r.serverId), r.name, t(r.description), t(r.businessId), t(r.createdBy),
                      t(r.useForRepair), r.needsSync, r.isDeletedLocally);
}

BrandsTableCompanion BrandsTableCompanion::insert(QString name, Value<std::optional<QString>> description,
                                                  Value<std::optional<bool>> useForRepair)
{
    BrandsTableCompanion c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.useForRepair = std::move(useForRepair);
    c.needsSync = true;
    return c;
}

QString BrandsTableCompanion::toString() const
{
    return QStringLiteral("BrandsTableCompanion(localId: %1, serverId: %2, name: %3, description: %4, businessId: %5, "
                          "createdBy: %6, useForRepair: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(t(localId), t(serverId), t(name), t(description), t(businessId), t(createdBy), t(useForRepair),
             t(needsSync), t(isDeletedLocally));
}
