#pragma once

#include "features/units/database/unit_dao.h"
#include "features/units/service/unit_service.h"

extern template class LocalFirstRepository<UnitEntity>; // compiled once, in unit_sync_steps.cpp
extern template class EntitySyncHandler<UnitEntity>;    // the same

// Units replay as the kit does.
using UnitSyncHandler = EntitySyncHandler<UnitEntity>;

// The one way to the units (see LocalFirstRepository). A unit made here
// belongs to the signed-in user's business: its create carries "business_id".
class UnitRepository : public LocalFirstRepository<UnitEntity>
{
public:
    struct SignedInUser {
        qint64 id = 0;
        std::optional<qint64> businessId;
    };
    struct Context {
        // Asks the sync service for a queue pass, without waiting.
        std::function<void()> startSync;
        // The signed-in user, none while signed out or loading.
        std::function<std::optional<SignedInUser>()> signedInUser;
        // Asked at each deletion (the connectivity of that moment); none is offline.
        std::function<bool()> isOnline;
    };

    UnitRepository(UnitService& service, UnitDao& dao, QueuedOperationDao& queue, Context context)
        : LocalFirstRepository(service, dao, queue, std::move(context.startSync), std::move(context.isOnline)),
          signedInUser_(std::move(context.signedInUser))
    {
    }

    // The units not deleted here, by actual name, each with its base unit when
    // that one has a server id and is listed.
    QCoro::Task<QList<Unit>> getUnits();

protected:
    // Refused without a signed-in user of a business.
    void prepareCreate(QJsonObject& data, UnitsTableCompanion& row) override;

private:
    std::function<std::optional<SignedInUser>()> signedInUser_;
};
