#pragma once

// The row, companion and table of a local-first entity whose table was laid
// out before the kit: its `needs_sync` and `is_deleted_locally` columns stand
// between two parts of its field list instead of after it. Stored files and
// the schema keep that column order, so the table is declared in two parts:
//
//   ENTITY_ROW_TYPES_FLAGS_BETWEEN(Row, Comp, FIRST_FIELDS, REST_FIELDS)
//   ENTITY_TABLE_DECLARATION(variable, Row, Comp)
// and in one source of the entity's library (its schema part):
//   ENTITY_TABLE_FLAGS_BETWEEN(variable, Row, Comp, "sql_name", FIRST_FIELDS, REST_FIELDS)
//
// The model and the descriptor's mapping take both parts as one list. The
// columns are those of ENTITY_ROW_TYPES / ENTITY_TABLE (entity_table.h).

#include "core/entity/entity_table.h"

#define ENTITY_ROW_TYPES_FLAGS_BETWEEN(Row, Comp, FIRST, REST, ...)                                                    \
    struct Row {                                                                                                       \
        qint64 localId{};                                                                                              \
        std::optional<qint64> serverId{};                                                                              \
        FIRST(ENTITY_KIT_ROW_MEMBER_BOTH, ENTITY_KIT_ROW_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)             \
        ENTITY_KIT_LOCAL_FIRST_FLAGS(bool, {})                                                                         \
        REST(ENTITY_KIT_ROW_MEMBER_BOTH, ENTITY_KIT_ROW_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)              \
        bool operator==(const Row&) const = default;                                                                   \
    };                                                                                                                 \
    struct Comp {                                                                                                      \
        Value<qint64> localId;                                                                                         \
        Value<std::optional<qint64>> serverId;                                                                         \
        FIRST(ENTITY_KIT_COMP_MEMBER_BOTH, ENTITY_KIT_COMP_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)           \
        ENTITY_KIT_LOCAL_FIRST_FLAGS(Value<bool>, )                                                                    \
        REST(ENTITY_KIT_COMP_MEMBER_BOTH, ENTITY_KIT_COMP_MEMBER, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)            \
        __VA_ARGS__                                                                                                    \
        bool operator==(const Comp&) const = default;                                                                  \
    };

#define ENTITY_TABLE_FLAGS_BETWEEN(variable, Row, Comp, sqlName, FIRST, REST)                                          \
    const Table<Row, Comp> variable = [] {                                                                             \
        using KitRow = Row;                                                                                            \
        using KitComp = Comp;                                                                                          \
        return Table<Row, Comp>(                                                                                       \
            QStringLiteral(sqlName),                                                                                   \
            {                                                                                                          \
                column("local_id", "localId", &KitRow::localId, &KitComp::localId, kPrimaryKeyAuto),                   \
                column("server_id", "serverId", &KitRow::serverId, &KitComp::serverId, kUnique),                       \
                FIRST(ENTITY_KIT_COLUMN_BOTH, ENTITY_KIT_COLUMN, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)             \
                ENTITY_KIT_LOCAL_FIRST_COLUMNS()                                                                       \
                REST(ENTITY_KIT_COLUMN_BOTH, ENTITY_KIT_COLUMN, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)              \
            });                                                                                                        \
    }();
