#pragma once

#include "core/entity/entity_table.h"
#include "features/warranties/models/warranty.h"

// One warranty: downloaded, or made or changed here and not yet sent.
// duration_type holds a DurationType name ("days", "months" or "years").
ENTITY_ROW_TYPES(WarrantyDbEntity, WarrantiesTableCompanion, WARRANTY_FIELDS,
                 // A warranty made here: needs sync, no server id yet.
                 static WarrantiesTableCompanion insert(QString name, qint64 duration, QString durationType,
                                                        Value<std::optional<QString>> description = {}) {
                     WarrantiesTableCompanion c;
                     c.name = std::move(name);
                     c.duration = duration;
                     c.durationType = std::move(durationType);
                     c.description = std::move(description);
                     c.needsSync = true;
                     return c;
                 })

ENTITY_TABLE_DECLARATION(warrantiesTable, WarrantyDbEntity, WarrantiesTableCompanion)

extern const QString kWarrantyServerIdIndexSql;
