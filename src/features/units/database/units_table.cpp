/*
 * Builds the companion for a new unit row, taking the names and the decimal flag as plain values
 * and the rest as Value wrappers.
 */
#include "features/units/database/units_table.h"

UnitsTableCompanion UnitsTableCompanion::insert(QString actualName, QString shortName, bool allowDecimal,
                                                Value<std::optional<qint64>> businessId,
                                                Value<std::optional<qint64>> baseUnitId,
                                                Value<std::optional<double>> baseUnitMultiplier,
                                                Value<std::optional<qint64>> createdBy)
{
    UnitsTableCompanion c;
    c.actualName = std::move(actualName);
    c.shortName = std::move(shortName);
    c.allowDecimal = allowDecimal;
    c.businessId = std::move(businessId);
    c.baseUnitId = std::move(baseUnitId);
    c.baseUnitMultiplier = std::move(baseUnitMultiplier);
    c.createdBy = std::move(createdBy);
    // A row built here starts as unsent; UnitSyncHandler clears that state once the server has
    // answered for it.
    c.needsSync = true;
    return c;
}
