#include "features/warranties/database/warranties_table.h"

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

QJsonObject WarrantyDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), j(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), j(description)},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("durationType"), durationType},
            {QStringLiteral("businessId"), j(businessId)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString WarrantyDbEntity::toString() const
{
    return QStringLiteral("WarrantyDbEntity(localId: %1, serverId: %2, name: %3, description: %4, duration: %5, "
                          "durationType: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(t(localId), t(serverId), t(name), t(description), t(duration), t(durationType), t(businessId),
             t(needsSync), t(isDeletedLocally));
}

size_t qHash(const WarrantyDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, t(r.serverId), r.name, t(r.description), r.duration, r.durationType,
                      t(r.businessId), r.needsSync, r.isDeletedLocally);
}

WarrantiesTableCompanion WarrantiesTableCompanion::insert(QString name, qint64 duration, QString durationType,
                                                          Value<std::optional<QString>> description)
{
    WarrantiesTableCompanion c;
    c.name = std::move(name);
    c.duration = duration;
    c.durationType = std::move(durationType);
    c.description = std::move(description);
    c.needsSync = true;
    return c;
}

QString WarrantiesTableCompanion::toString() const
{
    return QStringLiteral("WarrantiesTableCompanion(localId: %1, serverId: %2, name: %3, description: %4, duration: %5, "
                          "durationType: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(t(localId), t(serverId), t(name), t(description), t(duration), t(durationType), t(businessId),
             t(needsSync), t(isDeletedLocally));
}
