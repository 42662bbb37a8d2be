#pragma once

// The row, the companion and the column list of an offline-first entity's
// table, from its field list (see entity_fields.h). Only the entity's own
// database headers include this: it brings the typed-table templates.
//
//   ENTITY_ROW_TYPES(BrandDbEntity, BrandsTableCompanion, BRAND_FIELDS)
//   (declarations after the list go into the companion: a named constructor)
//   ENTITY_TABLE_DECLARATION(brandsTable, BrandDbEntity, BrandsTableCompanion)
// and in one source of the entity's library (its schema part):
//   ENTITY_TABLE(brandsTable, BrandDbEntity, BrandsTableCompanion, "brands_table", BRAND_FIELDS)
//
// The row is `localId` (the primary key), `serverId` (unique, none until the
// server has the row), the BOTH and ROW fields in list order, then
// `needsSync` and `isDeletedLocally` (both default 0).

#include "core/database/table.h"
#include "core/entity/entity_fields.h"

#define ENTITY_KIT_ROW_MEMBER_BOTH(member, sql, RowT, ModelT) RowT member{};
#define ENTITY_KIT_ROW_MEMBER(member, sql, RowT) RowT member{};
#define ENTITY_KIT_COMP_MEMBER_BOTH(member, sql, RowT, ModelT) Value<RowT> member;
#define ENTITY_KIT_COMP_MEMBER(member, sql, RowT) Value<RowT> member;
#define ENTITY_KIT_COLUMN_BOTH(member, sql, RowT, ModelT) column(sql, #member, &KitRow::member, &KitComp::member),
#define ENTITY_KIT_COLUMN(member, sql, RowT) column(sql, #member, &KitRow::member, &KitComp::member),

#define ENTITY_KIT_LOCAL_FIRST_FLAGS(T, init)                                                                          \
    T needsSync init;                                                                                                  \
    T isDeletedLocally init;
#define ENTITY_KIT_NO_FLAGS(T, init)
#define ENTITY_KIT_LOCAL_FIRST_COLUMNS()                                                                               \
    column("needs_sync", "needsSync", &KitRow::needsSync, &KitComp::needsSync).withDefault(QStringLiteral("0")),       \
        column("is_deleted_locally", "isDeletedLocally", &KitRow::isDeletedLocally, &KitComp::isDeletedLocally)        \
            .withDefault(QStringLiteral("0")),
#define ENTITY_KIT_NO_COLUMNS()

#define ENTITY_KIT_ROW_TYPES(Row, Comp, FIELDS, ServerIdT, FLAGS, ...)                                                 \
    struct Row {                                                                                                       \
        qint64 localId{};                                                                                              \
        ServerIdT serverId{};                                                                                          \
        FIELDS(ENTITY_KIT_ROW_MEMBER_BOTH, ENTITY_KIT_ROW_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)            \
        FLAGS(bool, {})                                                                                                \
        bool operator==(const Row&) const = default;                                                                   \
    };                                                                                                                 \
    struct Comp {                                                                                                      \
        Value<qint64> localId;                                                                                         \
        Value<ServerIdT> serverId;                                                                                     \
        FIELDS(ENTITY_KIT_COMP_MEMBER_BOTH, ENTITY_KIT_COMP_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)          \
        FLAGS(Value<bool>, )                                                                                           \
        __VA_ARGS__                                                                                                    \
        bool operator==(const Comp&) const = default;                                                                  \
    };

// The table's header declares it (ENTITY_TABLE_DECLARATION); one source of its
// library defines it (ENTITY_TABLE or ENTITY_CACHE_TABLE), so its columns are
// compiled once instead of in every unit that includes the header.
#define ENTITY_TABLE_DECLARATION(variable, Row, Comp) extern const Table<Row, Comp> variable;

#define ENTITY_KIT_TABLE(variable, Row, Comp, sqlName, FIELDS, FLAG_COLUMNS)                                           \
    const Table<Row, Comp> variable = [] {                                                                             \
        using KitRow = Row;                                                                                            \
        using KitComp = Comp;                                                                                          \
        return Table<Row, Comp>(                                                                                       \
            QStringLiteral(sqlName),                                                                                   \
            {                                                                                                          \
                column("local_id", "localId", &KitRow::localId, &KitComp::localId, kPrimaryKeyAuto),                   \
                column("server_id", "serverId", &KitRow::serverId, &KitComp::serverId, kUnique),                       \
                FIELDS(ENTITY_KIT_COLUMN_BOTH, ENTITY_KIT_COLUMN, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)            \
                FLAG_COLUMNS()                                                                                         \
            });                                                                                                        \
    }();

#define ENTITY_ROW_TYPES(Row, Comp, FIELDS, ...)                                                                       \
    ENTITY_KIT_ROW_TYPES(Row, Comp, FIELDS, std::optional<qint64>, ENTITY_KIT_LOCAL_FIRST_FLAGS, __VA_ARGS__)
#define ENTITY_TABLE(variable, Row, Comp, sqlName, FIELDS)                                                             \
    ENTITY_KIT_TABLE(variable, Row, Comp, sqlName, FIELDS, ENTITY_KIT_LOCAL_FIRST_COLUMNS)

// A table that is only a copy of the server's list (an entity written online
// only): `localId`, `serverId` (required, unique) and the BOTH and ROW
// fields; no row is made or changed here, so no local-first columns.
#define ENTITY_CACHE_ROW_TYPES(Row, Comp, FIELDS, ...)                                                                 \
    ENTITY_KIT_ROW_TYPES(Row, Comp, FIELDS, qint64, ENTITY_KIT_NO_FLAGS, __VA_ARGS__)
#define ENTITY_CACHE_TABLE(variable, Row, Comp, sqlName, FIELDS)                                                       \
    ENTITY_KIT_TABLE(variable, Row, Comp, sqlName, FIELDS, ENTITY_KIT_NO_COLUMNS)

// "CREATE UNIQUE INDEX <index> ON <table> (server_id)".
inline QString entityServerIdIndexSql(const char* index, const TableBase& table)
{
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (server_id)").arg(QString::fromLatin1(index), table.name());
}
