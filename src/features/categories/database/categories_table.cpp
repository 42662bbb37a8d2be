#include "features/categories/database/categories_table.h"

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

QJsonObject CategoryDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), j(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("businessId"), j(businessId)},
            {QStringLiteral("shortCode"), j(shortCode)},
            {QStringLiteral("parentId"), j(parentId)},
            {QStringLiteral("createdBy"), j(createdBy)},
            {QStringLiteral("categoryType"), j(categoryType)},
            {QStringLiteral("description"), j(description)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString CategoryDbEntity::toString() const
{
    return QStringLiteral("CategoryDbEntity(localId: %1, serverId: %2, name: %3, businessId: %4, shortCode: %5, "
                          "parentId: %6, createdBy: %7, categoryType: %8, description: %9, ")
               .arg(t(localId), t(serverId), t(name), t(businessId), t(shortCode), t(parentId), t(createdBy),
                    t(categoryType), t(description))
           + QStringLiteral("needsSync: %1, isDeletedLocally: %2)").arg(t(needsSync), t(isDeletedLocally));
}

size_t qHash(const CategoryDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, t(r.serverId), r.name, t(r.businessId), t(r.shortCode), t(r.parentId),
                      t(r.createdBy), t(r.categoryType), t(r.description), r.needsSync, r.isDeletedLocally);
}

CategoriesTableCompanion CategoriesTableCompanion::insert(QString name, Value<std::optional<QString>> categoryType,
                                                          Value<std::optional<QString>> description,
                                                          Value<std::optional<qint64>> parentId,
                                                          Value<std::optional<QString>> shortCode)
{
    CategoriesTableCompanion c;
    c.name = std::move(name);
    c.categoryType = std::move(categoryType);
    c.description = std::move(description);
    c.parentId = std::move(parentId);
    c.shortCode = std::move(shortCode);
    c.needsSync = true;
    return c;
}

QString CategoriesTableCompanion::toString() const
{
    return QStringLiteral("CategoriesTableCompanion(localId: %1, serverId: %2, name: %3, businessId: %4, shortCode: %5, "
                          "parentId: %6, createdBy: %7, categoryType: %8, description: %9, ")
               .arg(t(localId), t(serverId), t(name), t(businessId), t(shortCode), t(parentId), t(createdBy),
                    t(categoryType), t(description))
           + QStringLiteral("needsSync: %1, isDeletedLocally: %2)").arg(t(needsSync), t(isDeletedLocally));
}
