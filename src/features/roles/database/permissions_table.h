#pragma once

#include "core/database/table.h"

#include <optional>

// The permission catalogue as the server last sent it with the role form data.
struct PermissionDbEntity {
    qint64 id{};
    QString name;
    std::optional<QString> guardName;
    bool operator==(const PermissionDbEntity&) const = default;
};

struct PermissionsTableCompanion {
    Value<qint64> id;
    Value<QString> name;
    Value<std::optional<QString>> guardName;
    bool operator==(const PermissionsTableCompanion&) const = default;
};

extern const Table<PermissionDbEntity, PermissionsTableCompanion> permissionsTable;
