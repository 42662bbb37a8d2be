#include "app_registrations.h"

#include "core/sync/sync_registry.h"
#include "features/schema/app_schema.h"
#include "features/sync/initial_sync_sources.h"

void registerFeatures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    app_schema::install();
    SyncRegistry& sync = syncRegistry();
    registerSignInSyncSources(sync);
}
