/*
 * Runs a sandbox server inside the test process and wires a provider container to it, so service
 * tests make real HTTP requests. SetUp starts the server first, because the configuration takes
 * its base URL from it, then overrides configuration, network status and cache store before the
 * services that use them are read. The container owns these test doubles, while the fixture keeps
 * plain pointers through which a test steers them. No token is requested in SetUp; a test that
 * needs one calls signIn.
 */
#pragma once

#include "core/providers/provider_container.h"
#include "core/services/api_client.h"
#include "core/services/api_session.h"
#include "core/services/config_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/http_cache_store_provider.h"
#include "core/services/offline_get_cache.h"
#include "sandbox_server/sandbox_server.h"
#include "services_test_support.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A configuration set by the test instead of read from a file.
class TestConfigService : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

// A sandbox server on a free loopback port and a provider container whose
// client points at it, signed in as the demo admin.
class SandboxTest : public ::testing::Test
{
public:
    static inline const QString kSecret = QStringLiteral("sandbox-test-secret-0123456789abcdefghij");

protected:
    void SetUp() override
    {
        testLog();
        ASSERT_TRUE(dir_.isValid());
        startServer({});
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // It is borrowed from the container and must not be deleted here; adapters_ and
        // cacheStore_ follow the same rule.
        auto config = std::make_unique<TestConfigService>();
        config_ = config.get();
        container_.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
        setConfig(kSecret);
        auto source = std::make_unique<ManualNetworkStatusSource>(QList<ConnectivityResult>{ConnectivityResult::ethernet});
        adapters_ = source.get();
        container_.overrideWith(connectivityInstanceProvider, std::unique_ptr<NetworkStatusSource>(std::move(source)));
        auto store = std::make_unique<MemoryHttpCacheStore>();
        cacheStore_ = store.get();
        container_.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::move(store)));
        container_.read(connectivityServiceProvider);
        session().setCacheOwner(QStringLiteral("1"));
        session().setSignOutHandler([this]() -> QCoro::Task<void> {
            ++signOuts_;
            co_return;
        });
    }

    void TearDown() override
    {
        // A failed ASSERT in SetUp returns before the server exists, and gtest still runs
        // TearDown.
        if (server_)
            server_->stop();
    }

    void startServer(sandbox::SandboxOptions extra)
    {
        // On a second call the running server stops before a new one opens the same data folder.
        // The client keeps the old base URL until setConfig is called again.
        if (server_)
            server_->stop();
        // Folder and secret are set last, so values for them in the caller's options are
        // overwritten.
        extra.dataDir = dir_.filePath(QStringLiteral("sandbox")).toStdString();
        extra.clientSecret = kSecret.toStdString();
        server_ = std::make_unique<sandbox::SandboxServer>(extra);
        server_->start();
    }

    void setConfig(const QString& secret)
    {
        config_->set({{ConfigService::kBaseUrl, QString::fromStdString(server_->baseUrl())},
                      {ConfigService::kClientId, QStringLiteral("1")},
                      {ConfigService::kClientSecret, secret}});
    }

    ApiSession& session() { return container_.read(apiSessionProvider); }
    ApiClient& client() { return container_.read(dioProvider); }
    ConnectivityService& connectivity() { return container_.read(connectivityServiceProvider); }

    // The password grant through the client, tokens stored in the session.
    void signIn(const QString& user = QStringLiteral("admin"), const QString& password = QStringLiteral("admin-demo"))
    {
        const ApiResponse answer = awaitTask(client().post(
            QStringLiteral("/oauth/token"),
            ApiBody::form({{QStringLiteral("grant_type"), QStringLiteral("password")},
                           {QStringLiteral("client_id"), QStringLiteral("1")},
                           {QStringLiteral("client_secret"), kSecret},
                           {QStringLiteral("username"), user},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("scope"), QStringLiteral("*")}})));
        // A field absent from the answer reads as an empty string and would be stored as such.
        const QJsonObject tokens = answer.data.toObject();
        awaitTask(session().tokens().setToken(tokens.value(QStringLiteral("access_token")).toString()));
        awaitTask(session().tokens().setRefreshToken(tokens.value(QStringLiteral("refresh_token")).toString()));
    }

    // The last request the sandbox saw for a path (full or API-relative).
    std::optional<sandbox::RequestRecord> lastRecord(const std::string& path) const
    {
        // Each match overwrites the one before, so the latest stays; without a match the result is
        // empty.
        std::optional<sandbox::RequestRecord> found;
        for (const auto& r : server_->stats().requests())
            if (r.path == path || r.path == "/desktopapi/api" + path)
                found = r;
        return found;
    }

    // Members are destroyed in reverse order: the container goes before the server, and the server
    // before its data folder.
    QTemporaryDir dir_;
    std::unique_ptr<sandbox::SandboxServer> server_;
    ProviderContainer container_;
    TestConfigService* config_ = nullptr;
    ManualNetworkStatusSource* adapters_ = nullptr;
    MemoryHttpCacheStore* cacheStore_ = nullptr;
    int signOuts_ = 0;
};

// Runs until `done` holds or `ms` pass, processing events.
inline bool waitUntil(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met during the last round still counts. The
    // predicate therefore runs at least twice and should have no side effects.
    return done();
}
