#pragma once

// The kit's classes declared, for the headers that only name them (an
// entity's providers): entity_kit.h brings the typed-table templates.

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
