/*
 * Builds an AuthRepository from the services, database, DAOs and API session that other providers
 * hold. The repository keeps plain references to all of them, so each must outlive it; only the
 * repository itself is owned through the returned pointer.
 */
#include "core/database/database_providers.h"
#include "core/database/core_dao_providers.h"
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "features/auth/repositories/auth_repository.h"
#include "features/auth/service/auth_service.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/providers/user_providers.h"

const Provider<AuthRepository> authRepositoryProvider{
    QStringLiteral("authRepository"), [](Ref& ref) {
        return std::make_unique<AuthRepository>(ref.watch(authServiceProvider), ref.watch(secureStorageProvider),
                                                ref.watch(localDatabaseProvider), ref.watch(userDaoProvider),
                                                ref.watch(appSettingsDaoProvider), ref.read(apiSessionProvider));
    }};
