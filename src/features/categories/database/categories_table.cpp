#include "features/categories/database/categories_table.h"

#include "core/database/row_json.h"

#include <QHashFunctions>

QJsonObject CategoryDbEntity::toJson() const
{
    return {{QStringLiteral("localId"), localId},
            {QStringLiteral("serverId"), row_json::value(serverId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("businessId"), row_json::value(businessId)},
            {QStringLiteral("shortCode"), row_json::value(shortCode)},
            {QStringLiteral("parentId"), row_json::value(parentId)},
            {QStringLiteral("createdBy"), row_json::value(createdBy)},
            {QStringLiteral("categoryType"), row_json::value(categoryType)},
            {QStringLiteral("description"), row_json::value(description)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString CategoryDbEntity::toString() const
{
    return QStringLiteral("CategoryDbEntity(localId: %1, serverId: %2, name: %3, businessId: %4, shortCode: %5, "
                          "parentId: %6, createdBy: %7, categoryType: %8, description: %9, ")
               .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(businessId), row_json::text(shortCode), row_json::text(parentId), row_json::text(createdBy),
                    row_json::text(categoryType), row_json::text(description))
           + QStringLiteral("needsSync: %1, isDeletedLocally: %2)").arg(row_json::text(needsSync), row_json::text(isDeletedLocally));
}

size_t qHash(const CategoryDbEntity& r, size_t seed)
{
    return qHashMulti(seed, r.localId, row_json::text(r.serverId), r.name, row_json::text(r.businessId), row_json::text(r.shortCode), row_json::text(r.parentId),
                      row_json::text(r.createdBy), row_json::text(r.categoryType), row_json::text(r.description), r.needsSync, r.isDeletedLocally);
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
               .arg(row_json::text(localId), row_json::text(serverId), row_json::text(name), row_json::text(businessId), row_json::text(shortCode), row_json::text(parentId), row_json::text(createdBy),
                    row_json::text(categoryType), row_json::text(description))
           + QStringLiteral("needsSync: %1, isDeletedLocally: %2)").arg(row_json::text(needsSync), row_json::text(isDeletedLocally));
}
