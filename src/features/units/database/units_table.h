#pragma once

#include "core/entity/entity_table.h"
#include "features/units/models/unit.h"

// One unit of measure: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(UnitDbEntity, UnitsTableCompanion, UNIT_FIELDS,
                 // A unit made here: needs sync, no server id yet.
                 static UnitsTableCompanion insert(QString actualName, QString shortName, bool allowDecimal,
                                                   Value<std::optional<qint64>> businessId = {},
                                                   Value<std::optional<qint64>> baseUnitId = {},
                                                   Value<std::optional<double>> baseUnitMultiplier = {},
                                                   Value<std::optional<qint64>> createdBy = {}) {
                     UnitsTableCompanion c;
                     c.actualName = std::move(actualName);
                     c.shortName = std::move(shortName);
                     c.allowDecimal = allowDecimal;
                     c.businessId = std::move(businessId);
                     c.baseUnitId = std::move(baseUnitId);
                     c.baseUnitMultiplier = std::move(baseUnitMultiplier);
                     c.createdBy = std::move(createdBy);
                     c.needsSync = true;
                     return c;
                 })

ENTITY_TABLE_DECLARATION(unitsTable, UnitDbEntity, UnitsTableCompanion)

extern const QString kUnitServerIdIndexSql;
