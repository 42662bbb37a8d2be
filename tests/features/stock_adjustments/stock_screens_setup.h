#pragma once

// What the stock screens' tests give their container alike: no sync
// handlers (nothing is replayed), amounts in the plain format (no business
// profile is watched) and a user to whom every stored location belongs.
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

inline void provideStockScreensBasics(ProviderContainer& container)
{
    container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
    container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    container.overrideWith(userAuthProfileSourceProvider,
                           std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                               [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
}
