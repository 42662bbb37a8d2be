/*
 * Makes the container answer signInGatewayProvider with an AuthRepository, and gives the auth code
 * that same object back under its full type. The override must be in place before authRepository()
 * is called.
 */
#include "features/auth/providers/auth_sign_in_gateway.h"

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/http/api_session.h"
#include "core/providers/provider_container.h"
#include "core/session/sign_in_gateway.h"
#include "features/auth/repositories/auth_repository.h"
#include "features/auth/service/auth_service.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/users/providers/user_providers.h"

void provideSignInGateway(ProviderContainer& container)
{
    container.overrideWithBuild<SignInGateway>(signInGatewayProvider, [](Ref& ref) -> std::unique_ptr<SignInGateway> {
        return std::make_unique<AuthRepository>(ref.watch(authServiceProvider), ref.watch(secureStorageProvider),
                                                ref.watch(localDatabaseProvider), ref.watch(userDaoProvider),
                                                ref.watch(appSettingsDaoProvider), ref.read(apiSessionProvider));
    });
}

AuthRepository& authRepository(ProviderContainer& container)
{
    return dynamic_cast<AuthRepository&>(container.read(signInGatewayProvider));
}
