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
