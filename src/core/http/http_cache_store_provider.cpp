#include "core/http/http_cache_store_provider.h"

#include "core/database/database_providers.h"
#include "core/http/http_cache_dao.h"
#include "core/http/sealed_http_cache_store.h"
#include "core/secrets/secret_providers.h"

const Provider<HttpCacheStore> httpCacheStoreProvider{
    QStringLiteral("httpCacheStore"), [](Ref& ref) {
        return std::make_unique<SealedHttpCacheStore>(std::make_unique<HttpCacheDao>(ref.watch(localDatabaseProvider)),
                                                      ref.read(secretProtectorProvider));
    }};
