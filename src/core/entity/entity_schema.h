#pragma once

// What a master-data table (brands, units, categories, warranties, tax rates,
// agents, customer groups) brings to the local database, for its schema part:
//
//   entity_kit::addMasterDataTable(parts, brandsTable,
//                                  {.place = 19, .indexOrder = 80, .index = "brand_server_id_idx", .openShare = 3, .resetOrder = 70});

#include "core/database/schema_parts.h"

#include <QString>

namespace entity_kit {

struct MasterDataTableParts {
    // The table's place in the creation order.
    int place = 0;
    // Its unique server-id index: its order among the named indexes, and its
    // name (none: the table has no such index).
    int indexOrder = 0;
    const char* index = nullptr;
    // Its share of the open hook that makes the table in files written before
    // it was registered (0: no share): the master-data tables' hook, or the
    // one `openHook` names at `openVersion`.
    int openShare = 0;
    int openVersion = 260;
    const char* openHook = "master-data tables";
    // Its clear at the reset of the business data (after the sales), and the
    // rows it clears (empty: every row).
    int resetOrder = 0;
    QString resetCondition = QStringLiteral("\"needs_sync\" = 0");
};

// The table, its server-id index, its share of the open hook and its clear at
// the reset.
void addMasterDataTable(SchemaParts& parts, const TableBase& table, const MasterDataTableParts& at);

} // namespace entity_kit
