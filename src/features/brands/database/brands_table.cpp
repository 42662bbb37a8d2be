/*
 * Builds the row for a brand made on this device; needsSync starts true, so clearing the synced
 * brands leaves it alone.
 */
#include "features/brands/database/brands_table.h"

BrandsTableCompanion BrandsTableCompanion::insert(QString name, Value<std::optional<QString>> description,
                                                  Value<std::optional<bool>> useForRepair)
{
    BrandsTableCompanion c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.useForRepair = std::move(useForRepair);
    c.needsSync = true;
    return c;
}
