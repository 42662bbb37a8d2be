#pragma once

#include "core/database/table.h"

#include <QString>

#include <optional>

// One expense category: a copy of the server's (needs_sync false), or one
// made, changed or deleted here and waiting for the sync. parent_id holds the
// parent's id as the model knows it (server id, or negated local id).
struct ExpenseCategoryDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    QString name;
    std::optional<QString> code;
    std::optional<qint64> parentId;
    bool needsSync{};
    bool isDeletedLocally{};
    std::optional<qint64> businessId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool operator==(const ExpenseCategoryDbEntity&) const = default;
};

struct ExpenseCategoriesTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<std::optional<QString>> code;
    Value<std::optional<qint64>> parentId;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<QString>> createdAt;
    Value<std::optional<QString>> updatedAt;

    bool operator==(const ExpenseCategoriesTableCompanion&) const = default;
};

inline const Table<ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion> expenseCategoriesTable{
    QStringLiteral("expense_categories"),
    {
        column("local_id", "localId", &ExpenseCategoryDbEntity::localId, &ExpenseCategoriesTableCompanion::localId,
               kPrimaryKeyAuto),
        column("server_id", "serverId", &ExpenseCategoryDbEntity::serverId, &ExpenseCategoriesTableCompanion::serverId,
               kUnique),
        column("name", "name", &ExpenseCategoryDbEntity::name, &ExpenseCategoriesTableCompanion::name),
        column("code", "code", &ExpenseCategoryDbEntity::code, &ExpenseCategoriesTableCompanion::code),
        column("parent_id", "parentId", &ExpenseCategoryDbEntity::parentId, &ExpenseCategoriesTableCompanion::parentId),
        column("needs_sync", "needsSync", &ExpenseCategoryDbEntity::needsSync, &ExpenseCategoriesTableCompanion::needsSync)
            .withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &ExpenseCategoryDbEntity::isDeletedLocally,
               &ExpenseCategoriesTableCompanion::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
        column("business_id", "businessId", &ExpenseCategoryDbEntity::businessId,
               &ExpenseCategoriesTableCompanion::businessId),
        column("created_at", "createdAt", &ExpenseCategoryDbEntity::createdAt, &ExpenseCategoriesTableCompanion::createdAt),
        column("updated_at", "updatedAt", &ExpenseCategoryDbEntity::updatedAt, &ExpenseCategoriesTableCompanion::updatedAt),
    }};
