#include "core/http/http_cache_store_provider.h"

#include "core/database/database_providers.h"
#include "core/http/api_session.h"
#include "core/http/http_cache_dao.h"
#include "core/http/sealed_http_cache_store.h"
#include "core/secrets/secret_providers.h"

const Provider<SecretProtector> userCacheProtectorProvider{
    QStringLiteral("userCacheProtector"), [](Ref& ref) {
        ApiSession* session = &ref.read(apiSessionProvider);
        return std::make_unique<SecretProtector>([session] { return session->dataKey(); });
    }};

const Provider<HttpCacheStore> httpCacheStoreProvider{
    QStringLiteral("httpCacheStore"), [](Ref& ref) {
        // Each user's copies under that user's own key; copies sealed under
        // the computer's key by an older run are moved over at the user's
        // next sign-in.
        return std::make_unique<SealedHttpCacheStore>(std::make_unique<HttpCacheDao>(ref.watch(localDatabaseProvider)),
                                                      ref.read(userCacheProtectorProvider),
                                                      &ref.read(secretProtectorProvider));
    }};
