#pragma once

// A provider container whose API client talks to a sandbox server on a
// loopback port, with the business tables in a database in a temporary folder
// and a connectivity result the test sets.

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/services/api_client.h"
#include "core/services/api_session.h"
#include "core/services/config_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/http_cache_store.h"
#include "core/services/http_cache_store_provider.h"
#include "core/services/network_status_source.h"
#include "features/auth/providers/auth_provider.h"
#include "features/business_locations/business_test_support.h"
#include "sandbox_server/sandbox_database.h"
#include "sandbox_server/sandbox_server.h"

#include <QJsonObject>

namespace businesstest {

class TestConfig : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

class BusinessSandboxTest : public ::testing::Test
{
public:
    static inline const QString kSecret = QStringLiteral("business-test-secret-0123456789abcdefgh");

protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        sandbox::SandboxOptions options;
        options.dataDir = dir_.filePath(QStringLiteral("sandbox")).toStdString();
        options.clientSecret = kSecret.toStdString();
        server_ = std::make_unique<sandbox::SandboxServer>(options);
        server_->start();
        container_ = makeContainer();
    }

    void TearDown() override
    {
        container_.reset();
        if (server_)
            server_->stop();
    }

    // A fresh container over the same database file (a restart of the program).
    std::unique_ptr<ProviderContainer> makeContainer()
    {
        auto container = std::make_unique<ProviderContainer>();
        auto config = std::make_unique<TestConfig>();
        config->set({{ConfigService::kBaseUrl, QString::fromStdString(server_->baseUrl())},
                     {ConfigService::kClientId, QStringLiteral("1")},
                     {ConfigService::kClientSecret, kSecret}});
        container->overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
        container->overrideWith(connectivityInstanceProvider,
                                std::unique_ptr<NetworkStatusSource>(std::make_unique<ManualNetworkStatusSource>(
                                    QList<ConnectivityResult>{ConnectivityResult::ethernet})));
        container->overrideWith(httpCacheStoreProvider,
                                std::unique_ptr<HttpCacheStore>(std::make_unique<MemoryHttpCacheStore>()));
        container->overrideWith(localDatabaseProvider, openBusinessDatabase(dir_.filePath(QStringLiteral("client.sqlite"))));
        container->read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));
        return container;
    }

    void setConnected(bool connected)
    {
        container_->read(connectivityStateProvider)
            .set(ConnectivityState::data(connected ? ConnectivityResult::ethernet : ConnectivityResult::none));
    }

    // The password grant; the tokens go to the client's session.
    void signIn(const QString& user = QStringLiteral("admin"), const QString& password = QStringLiteral("admin-demo"))
    {
        ApiClient& client = container_->read(dioProvider);
        const ApiResponse answer = await(client.post(
            QStringLiteral("/oauth/token"),
            ApiBody::form({{QStringLiteral("grant_type"), QStringLiteral("password")},
                           {QStringLiteral("client_id"), QStringLiteral("1")},
                           {QStringLiteral("client_secret"), kSecret},
                           {QStringLiteral("username"), user},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("scope"), QStringLiteral("*")}})));
        const QJsonObject tokens = answer.data.toObject();
        ApiSession& session = container_->read(apiSessionProvider);
        await(session.tokens().setToken(tokens.value(QStringLiteral("access_token")).toString()));
        await(session.tokens().setRefreshToken(tokens.value(QStringLiteral("refresh_token")).toString()));
    }

    // The sign-in state as authenticated, without the sign-in feature's repository.
    void markSignedIn()
    {
        User user;
        user.id = 1;
        container_->overrideWith(authProvider,
                                 std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::authenticated(user)));
    }

    QTemporaryDir dir_;
    std::unique_ptr<sandbox::SandboxServer> server_;
    std::unique_ptr<ProviderContainer> container_;
};

} // namespace businesstest
