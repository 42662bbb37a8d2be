#include "core/feature_registry/feature_registry.h"

#include "core/navigation/navigation_screens.h"

void FeatureRegistry::startProcess() const
{
    for (const auto& start : processStarts_)
        start();
}

void FeatureRegistry::registerSync(SyncRegistry& registry) const
{
    for (const auto& registration : syncs_)
        registration(registry);
}

void FeatureRegistry::setUpContainer(ProviderContainer& container) const
{
    for (const auto& setup : setups_)
        setup(container);
}

void FeatureRegistry::registerScreens(NavigationScreens& screens) const
{
    for (const auto& [key, factory] : screens_)
        screens.registerScreen(key, factory);
    for (const auto& registration : screenRoutines_)
        registration(screens);
}
