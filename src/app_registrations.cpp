/*
 * Builds the feature registry once and lets each step of the start take its share from it:
 * process-wide set-up, sync handlers, container values, screens and pane entries. The container
 * functions write into the container they are given, so each new container needs its own calls.
 */
#include "app_registrations.h"

#include "core/feature_registry/feature_registry.h"
#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"

// Written by the build: every FEATURE library's declaration, in build order.
void registerProgramFeatures(FeatureRegistry& features);

namespace {

const FeatureRegistry& programFeatures()
{
    // Filled on the first call and const from then on, so callers may keep the reference.
    static const FeatureRegistry features = [] {
        FeatureRegistry f;
        registerProgramFeatures(f);
        return f;
    }();
    return features;
}

} // namespace

void registerFeatures()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so that a call made from within startProcess() returns at once.
    done = true;
    programFeatures().startProcess();
}

void registerSyncHandlers(SyncRegistry& sync)
{
    programFeatures().registerSync(sync);
}

void provideFeatureValues(ProviderContainer& container)
{
    programFeatures().setUpContainer(container);
    // Filled completely before the container takes it over; the pointer is empty afterwards.
    auto registry = std::make_unique<SyncRegistry>();
    registerSyncHandlers(*registry);
    container.overrideWith(syncRegistryProvider, std::move(registry));
}

void registerScreens(ProviderContainer& container)
{
    programFeatures().registerScreens(container.read(navigationScreensProvider));
}

void registerPaneEntries(ProviderContainer& container)
{
    programFeatures().registerPaneEntries(container.read(navigationScreensProvider));
}
