#pragma once

#include "core/database/database_providers.h"
#include "core/entity/entity_kit_fwd.h"
#include "core/providers/notifier.h"
#include "features/warranties/models/warranty.h"

#include <QList>
#include <QPair>

struct WarrantyEntity;

extern const MemberProvider<EntityDao<WarrantyEntity>> warrantyDaoProvider;
extern const Provider<EntityService<WarrantyEntity>> warrantyServiceProvider;
extern const Provider<LocalFirstRepository<WarrantyEntity>> warrantyRepositoryProvider;

// The warranties of the local table. Warranties have no value equality, so a
// fresh read always counts as a change.
struct WarrantyList {
    QList<Warranty> items;
    bool operator==(const WarrantyList&) const { return false; }
};
// Dropped when no screen watches it.
extern const Provider<FetchNotifier<WarrantyList>> warrantyListProvider;

// The duration choices of the warranty form: days, months, years in that order.
class DurationTypes
{
public:
    QList<QPair<DurationType, QString>> choices() const { return durationTypeChoices(); }
};
extern const Provider<DurationTypes> durationTypesProvider;
