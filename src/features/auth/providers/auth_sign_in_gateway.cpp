#include "features/auth/providers/auth_sign_in_gateway.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/session/sign_in_gateway.h"
#include "features/auth/models/auth_response.h"
#include "features/auth/repositories/auth_repository.h"
#include "features/auth/service/offline_logins.h"
#include "core/database/core_dao_providers.h"

namespace {

class AuthRepositoryGateway : public SignInGateway
{
public:
    AuthRepositoryGateway(AuthRepository& repository, AppSettingsDao& settings)
        : repository_(repository), settings_(settings)
    {
    }

    QCoro::Task<bool> hasStoredSignIn() override
    {
        co_return co_await settings_.getBoolValue(AuthRepository::kIsLoggedInKey);
    }
    // Every sign-in records the box as "true" or "false". A session with no
    // record (saved before the box decided anything) is resumed and checked
    // as before rather than ended unasked.
    QCoro::Task<bool> keepsSignedIn() override
    {
        const std::optional<QString> recorded = co_await settings_.getValue(AuthRepository::kRememberMeKey);
        co_return !recorded || AppSettingsDao::parseBool(*recorded);
    }
    QCoro::Task<std::optional<User>> getLoggedInUser() override { return repository_.getLoggedInUser(); }
    bool sessionIsOffline() const override { return repository_.sessionIsOffline(); }
    void readAhead() override { repository_.readTokenAhead(); }
    QCoro::Task<void> login(QString username, QString password, bool rememberMe, bool offline) override
    {
        co_await repository_.login(std::move(username), std::move(password), rememberMe, offline);
    }
    QCoro::Task<void> logout() override { return repository_.logout(); }
    QCoro::Task<QVariantMap> getSavedCredentials() override { return repository_.getSavedCredentials(); }

    // Typed sign-in failures show their message, any other failure
    // "Exception: " and its message.
    QString failureText(std::exception_ptr error) const override
    {
        try {
            std::rethrow_exception(error);
        } catch (const LoginFailure& e) {
            return e.message();
        } catch (const OfflineLoginException& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("Exception: unknown failure");
        }
    }

private:
    AuthRepository& repository_;
    AppSettingsDao& settings_;
};

} // namespace

void provideSignInGateway(ProviderContainer& container)
{
    container.overrideWithBuild<SignInGateway>(signInGatewayProvider, [](Ref& ref) -> std::unique_ptr<SignInGateway> {
        AuthRepository& repository = ref.watch(authRepositoryProvider);
        return std::make_unique<AuthRepositoryGateway>(repository, ref.read(appSettingsDaoProvider));
    });
}
