#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_registry.h"

#include <memory>

// Registers an entity's sync handler under its queued entity type and its
// initial-sync download (`step` without its task: the repository's
// syncAndCache, which replaces the synced rows once the server's list has
// arrived, or `download` where the entity keeps more than its rows).
template <class Handler, class Repository>
void registerEntitySyncSteps(SyncRegistry& registry, const QString& entity, const Provider<Repository>& repository,
                             InitialSyncStep step, QCoro::Task<void> (Repository::*download)() = &Repository::syncAndCache)
{
    registry.addHandler(entity, [](Ref& ref) { return std::make_unique<Handler>(ref); });
    const Provider<Repository>* provider = &repository;
    step.task = [provider, download](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        Repository& repo = ref.read(*provider);
        co_await (repo.*download)();
    };
    registry.addInitialSyncStep(std::move(step));
}
