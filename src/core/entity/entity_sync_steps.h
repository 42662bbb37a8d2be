#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_registry.h"

#include <functional>
#include <memory>

template <class E>
class EntitySyncHandler;

// Registers an entity's sync handler under its queued entity type and its
// initial-sync download (`step` without its task: the repository's
// syncAndCache, which replaces the synced rows once the server's list has
// arrived, or `download` where the entity keeps more than its rows).
template <class Repository>
void registerEntitySyncStepsWith(SyncRegistry& registry, const QString& entity,
                                 std::function<std::unique_ptr<ISyncHandler>(Ref&)> makeHandler,
                                 const Provider<Repository>& repository, InitialSyncStep step,
                                 QCoro::Task<void> (Repository::*download)() = &Repository::syncAndCache)
{
    registry.addHandler(entity, std::move(makeHandler));
    const Provider<Repository>* provider = &repository;
    step.task = [provider, download](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        Repository& repo = ref.read(*provider);
        co_await (repo.*download)();
    };
    registry.addInitialSyncStep(std::move(step));
}

// The same with a handler of the entity's own, built from the container.
template <class Handler, class Repository>
void registerEntitySyncSteps(SyncRegistry& registry, const QString& entity, const Provider<Repository>& repository,
                             InitialSyncStep step, QCoro::Task<void> (Repository::*download)() = &Repository::syncAndCache)
{
    registerEntitySyncStepsWith<Repository>(
        registry, entity, [](Ref& ref) { return std::make_unique<Handler>(ref); }, repository, std::move(step), download);
}

// An entity whose handler is the kit's own, over its service and DAO, under
// the descriptor's entity type.
template <class E, class ServiceProvider, class DaoProvider, class Repository>
void registerEntitySyncSteps(SyncRegistry& registry, const ServiceProvider& service, const DaoProvider& dao,
                             const Provider<Repository>& repository, InitialSyncStep step,
                             QCoro::Task<void> (Repository::*download)() = &Repository::syncAndCache)
{
    const ServiceProvider* s = &service;
    const DaoProvider* d = &dao;
    registerEntitySyncStepsWith<Repository>(
        registry, E::names().entity,
        [s, d](Ref& ref) { return std::make_unique<EntitySyncHandler<E>>(ref.read(*s), ref.read(*d)); }, repository,
        std::move(step), download);
}

// The entity's part of the full data refresh (`order` among the parts, `name`
// in its log lines): the repository's download, the same every time.
template <class Repository>
void addEntityFullRefreshPart(SyncRegistry& registry, QString name, double order, const Provider<Repository>& repository)
{
    FullRefreshPart part;
    part.name = std::move(name);
    part.order = order;
    const Provider<Repository>* provider = &repository;
    part.full = [provider](Ref& ref, FullRefreshRun&) -> QCoro::Task<void> { co_await ref.read(*provider).syncAndCache(); };
    registry.addFullRefreshPart(std::move(part));
}
