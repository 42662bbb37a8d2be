#pragma once

#include "core/http/http_cache_store.h"

// The store of the offline read cache.
extern const Provider<HttpCacheStore> httpCacheStoreProvider;
