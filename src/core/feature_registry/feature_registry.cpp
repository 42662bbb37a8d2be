/*
 * Collects what features contribute and replays it into the objects that need it. The add
 * functions only record, or wrap their work in a closure for process start, while the const
 * functions apply the records in a fixed order. Applying does not clear the records, so one
 * registry can serve several containers or screen registries, and a repeated call applies
 * everything again.
 */
#include "core/feature_registry/feature_registry.h"

#include "core/http/offline_read_paths.h"
#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"

void FeatureRegistry::startProcess() const
{
    for (const auto& start : processStarts_)
        start();
}

void FeatureRegistry::addOfflineReads(QStringList cached)
{
    // The list moves into the closure, so it outlives this call; the read paths are not touched
    // until the closure runs.
    onProcessStart([cached = std::move(cached)] { offline_read_paths::add(cached); });
}

void FeatureRegistry::addExactOfflineReads(QStringList cached)
{
    onProcessStart([cached = std::move(cached)] { offline_read_paths::add(cached, offline_read_paths::Match::exact); });
}

void FeatureRegistry::addWarmupRights(QList<std::pair<QString, QStringList>> rights)
{
    onProcessStart([rights = std::move(rights)] {
        // Each pair ties one path to its own list of rights.
        for (const auto& [path, anyOf] : rights)
            offline_read_paths::requireRights(path, anyOf);
    });
}

void FeatureRegistry::registerSync(SyncRegistry& registry) const
{
    for (const auto& registration : syncs_)
        registration(registry);
}

void FeatureRegistry::addOperationTexts(std::initializer_list<std::pair<QString, OperationTexts::CatalogueText>> texts)
{
    for (const auto& [type, text] : texts)
        operationTexts_.add(type, text);
}

void FeatureRegistry::addFixedOperationTexts(std::initializer_list<std::pair<QString, QString>> texts)
{
    for (const auto& [type, text] : texts)
        operationTexts_.addFixed(type, text);
}

void FeatureRegistry::setUpContainer(ProviderContainer& container) const
{
    // The container gets its own copy of the texts, so texts added to the registry later do not
    // reach it. This override comes before the setups and hook sets, which can therefore rely on
    // it.
    container.overrideWith(operationTextsProvider, std::make_unique<OperationTexts>(operationTexts_));
    for (const auto& setup : setups_)
        setup(container);
    for (const HookSet& set : hookSets_)
        set.install(container, set.fills);
}

// Finds the set by the provider's address, creating it on first use, so repeated calls for one
// provider share a set. A new set has no install step yet; it must be given one before
// setUpContainer(), which calls it unchecked.
FeatureRegistry::HookSet& FeatureRegistry::hookSet(const void* provider)
{
    for (HookSet& set : hookSets_)
        if (set.provider == provider)
            return set;
    hookSets_.push_back(HookSet{provider, {}, {}});
    return hookSets_.back();
}

void FeatureRegistry::registerScreens(NavigationScreens& screens) const
{
    for (const auto& [key, factory] : screens_)
        screens.registerScreen(key, factory);
    // Routines run after the plain screens are registered, and the pane entries come last.
    for (const auto& registration : screenRoutines_)
        registration(screens);
    registerPaneEntries(screens);
}

// registerScreens() already calls this, so calling both on the same screens hands the entries over
// twice.
void FeatureRegistry::registerPaneEntries(NavigationScreens& screens) const
{
    for (const PaneEntryDef& entry : paneEntries_)
        screens.addPaneEntry(entry);
}
