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

extern const Table<ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion> expenseCategoriesTable;
