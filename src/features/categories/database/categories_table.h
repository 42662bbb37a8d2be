#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One product category (or sub-category): downloaded, or made or changed
// here and not yet sent. parent_id is the parent's server id.
struct CategoryDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    QString name{};
    std::optional<qint64> businessId;
    std::optional<QString> shortCode;
    std::optional<qint64> parentId;
    std::optional<qint64> createdBy;
    std::optional<QString> categoryType;
    std::optional<QString> description;
    bool needsSync{};
    bool isDeletedLocally{};

    bool operator==(const CategoryDbEntity&) const = default;
};

struct CategoriesTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<QString>> shortCode;
    Value<std::optional<qint64>> parentId;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<QString>> categoryType;
    Value<std::optional<QString>> description;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;

    // A category made here: needs sync, no server id yet.
    static CategoriesTableCompanion insert(QString name, Value<std::optional<QString>> categoryType = {},
                                           Value<std::optional<QString>> description = {},
                                           Value<std::optional<qint64>> parentId = {},
                                           Value<std::optional<QString>> shortCode = {});

    bool operator==(const CategoriesTableCompanion&) const = default;
};

inline const Table<CategoryDbEntity, CategoriesTableCompanion> categoriesTable{
    QStringLiteral("categories_table"),
    {
        column("local_id", "localId", &CategoryDbEntity::localId, &CategoriesTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &CategoryDbEntity::serverId, &CategoriesTableCompanion::serverId, kUnique),
        column("name", "name", &CategoryDbEntity::name, &CategoriesTableCompanion::name),
        column("business_id", "businessId", &CategoryDbEntity::businessId, &CategoriesTableCompanion::businessId),
        column("short_code", "shortCode", &CategoryDbEntity::shortCode, &CategoriesTableCompanion::shortCode),
        column("parent_id", "parentId", &CategoryDbEntity::parentId, &CategoriesTableCompanion::parentId),
        column("created_by", "createdBy", &CategoryDbEntity::createdBy, &CategoriesTableCompanion::createdBy),
        column("category_type", "categoryType", &CategoryDbEntity::categoryType, &CategoriesTableCompanion::categoryType),
        column("description", "description", &CategoryDbEntity::description, &CategoriesTableCompanion::description),
        column("needs_sync", "needsSync", &CategoryDbEntity::needsSync, &CategoriesTableCompanion::needsSync)
            .withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &CategoryDbEntity::isDeletedLocally, &CategoriesTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
    }};

inline const QString kCategoryServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX category_server_id_idx ON categories_table (server_id)");
