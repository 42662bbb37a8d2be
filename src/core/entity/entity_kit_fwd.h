#pragma once

// What an entity's providers header needs to declare its providers (see
// ENTITY_PROVIDERS in entity_providers.h) and its sync registration: the
// kit's classes declared, the provider and notifier templates and the sync
// registry, named only. entity_kit.h brings the typed-table templates.

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"

#include <QList>

template <class E>
class EntityDao;
template <class E>
class EntityService;
template <class E>
class LocalFirstRepository;
template <class E>
class EntitySyncHandler;
template <class E>
class ServerFirstRepository;
class SyncRegistry;

// The four providers of the entity `Model##Entity` in its providers header,
// each `extern const` under its own name and defined by ENTITY_PROVIDERS in
// the providers source: its DAO, its service, its repository (`Repository`:
// LocalFirstRepository or ServerFirstRepository) and the notifier of its
// local list of `Model`.
//
//   ENTITY_PROVIDERS_EXTERN(LocalFirstRepository, Brand, brandDaoProvider, brandServiceProvider,
//                           brandRepositoryProvider, brandListProvider);
#define ENTITY_PROVIDERS_EXTERN(Repository, Model, dao, service, repository, list)                                     \
    struct Model##Entity;                                                                                              \
    extern const MemberProvider<EntityDao<Model##Entity>> dao;                                                         \
    extern const Provider<EntityService<Model##Entity>> service;                                                       \
    extern const Provider<Repository<Model##Entity>> repository;                                                       \
    extern const Provider<FetchNotifier<QList<Model>>> list
