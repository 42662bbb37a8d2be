#include "features/warranties/database/warranties_table.h"

WarrantiesTableCompanion WarrantiesTableCompanion::insert(QString name, qint64 duration, QString durationType,
                                                          Value<std::optional<QString>> description)
{
    WarrantiesTableCompanion c;
    c.name = std::move(name);
    c.duration = duration;
    c.durationType = std::move(durationType);
    c.description = std::move(description);
    c.needsSync = true;
    return c;
}
