#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/models/business_location.h"
#include "features/business_locations/repositories/business_location_repository.h"
#include "features/business_locations/repositories/stored_location_repository.h"
#include "features/business_locations/service/business_location_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

extern const MemberProvider<LocationDao> locationDaoProvider;

// Where the location providers and screens get the signed-in user's
// permission profile: a map with "isSuperadmin", "permittedLocations" (a list
// of {"id": ...}), "roles" and "permissions". The start-up fills it from the
// permissions feature; reading it unfilled throws UnfilledProviderError rather
// than carrying on with an empty profile (which would lift every restriction).
struct UserAuthProfileSource {
    std::function<QCoro::Task<QJsonObject>(ProviderContainer&)> load;
};
extern const Provider<UserAuthProfileSource> userAuthProfileSourceProvider;

// The stored business locations the signed-in user may work in.
class BusinessLocationsNotifier : public AsyncNotifier<QList<BusinessLocation>>
{
    Q_OBJECT
public:
    BusinessLocationsNotifier(StoredLocationRepository& repository, UserAuthProfileSource source, ProviderContainer& container);

    // The list once computed; throws AppException when its computation failed.
    QCoro::Task<QList<BusinessLocation>> future();

private:
    QCoro::Task<void> compute();
    StoredLocationRepository& repository_;
    UserAuthProfileSource source_;
    ProviderContainer& container_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

extern const Provider<StoredLocationRepository> storedLocationRepositoryProvider;
extern const Provider<BusinessLocationsNotifier> businessLocationsProvider;

// The id of the location the user works in; none until a screen chooses one.
extern const Provider<ValueNotifier<std::optional<int>>> selectedLocationIdProvider;

extern const Provider<BusinessLocationRepository> businessLocationRepositoryProvider;
