#include "core/http/http_cache_store_provider.h"

#include "core/database/database_providers.h"
#include "core/http/database_http_cache_store.h"

const Provider<HttpCacheStore> httpCacheStoreProvider{
    QStringLiteral("httpCacheStore"),
    [](Ref& ref) { return std::make_unique<DatabaseHttpCacheStore>(ref.watch(localDatabaseProvider)); }};
