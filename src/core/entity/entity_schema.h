#pragma once

// What a master-data table (brands, units, categories, warranties) brings to
// the local database, for its schema part:
//
//   entity_kit::addMasterDataTable(parts, brandsTable,
//                                  {.place = 19, .indexOrder = 80, .index = "brand_server_id_idx", .openShare = 3, .resetOrder = 70});

#include "core/database/schema_parts.h"

#include <QString>

namespace entity_kit {

struct MasterDataTableParts {
    // The table's place in the creation order.
    int place = 0;
    // Its unique server-id index: its order among the named indexes, and its name.
    int indexOrder = 0;
    const char* index = nullptr;
    // Its share of the "master-data tables" open hook.
    int openShare = 0;
    // Its clear at the reset of the business data (after the sales), and the
    // rows it clears (empty: every row).
    int resetOrder = 0;
    QString resetCondition = QStringLiteral("\"needs_sync\" = 0");
};

// The table, its server-id index, its share of the open hook that makes the
// master-data tables in files written before they were registered, and its
// clear at the reset.
void addMasterDataTable(SchemaParts& parts, const TableBase& table, const MasterDataTableParts& at);

} // namespace entity_kit
