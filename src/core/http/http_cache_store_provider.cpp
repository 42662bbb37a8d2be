#include "core/http/http_cache_store_provider.h"

#include "core/database/database_providers.h"
#include "core/http/http_cache_dao.h"

const Provider<HttpCacheStore> httpCacheStoreProvider{
    QStringLiteral("httpCacheStore"),
    [](Ref& ref) { return std::make_unique<HttpCacheDao>(ref.watch(localDatabaseProvider)); }};
