#pragma once

#include "core/http/http_cache_store.h"

class SecretProtector;

// Seals under the signed-in user's data key (the API session's).
extern const Provider<SecretProtector> userCacheProtectorProvider;

// The store of the offline read cache.
extern const Provider<HttpCacheStore> httpCacheStoreProvider;
