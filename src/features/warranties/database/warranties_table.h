#pragma once

#include "core/entity/entity_table.h"
#include "features/warranties/models/warranty.h"

// One warranty: downloaded, or made or changed here and not yet sent.
// duration_type holds a DurationType name ("days", "months" or "years").
ENTITY_ROW_TYPES(WarrantyDbEntity, WarrantiesTableCompanion, WARRANTY_FIELDS)
ENTITY_TABLE_DECLARATION(warrantiesTable, WarrantyDbEntity, WarrantiesTableCompanion)
