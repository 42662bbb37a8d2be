// A test-only client process: replays the operation queue of a database file
// against a sandbox server through the real sync service, API client and
// connectivity service, until nothing is left to send. The reliability test
// kills it at random points and starts it again.
//
//   sync_replay_client <database file> <server base url> <client secret> <log folder>
//
// Exit code 0 when no operation is pending, processing or failed any more.

#include "core/database/app_database.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/http_cache_store.h"
#include "core/sync/sync_service.h"
#include "replay/replay_schema.h"
#include "test_support/replay_client.h"
#include "core/database/core_dao_providers.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

// Posts the stored payload; the server books it once by its "client_key".
class TestEntitySyncHandler : public ISyncHandler
{
public:
    explicit TestEntitySyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& op) override
    {
        if (op.operationType != QStringLiteral("createTestEntity"))
            throw AppException(QStringLiteral("Unsupported TestEntity operation: ") + op.operationType);
        const QJsonObject body = QJsonDocument::fromJson(op.payload.value_or(QString()).toUtf8()).object();
        ApiClient& client = ref_.read(dioProvider);
        const QString path = QStringLiteral("/test-entities");
        const ApiBody json = ApiBody::json(body);
        co_await client.post(path, json);
        co_return true;
    }

private:
    Ref& ref_;
};

QCoro::Task<int> replay(ProviderContainer& container, QString secret)
{
    // Sign in as the demo user (retried: the sandbox may be dropping calls).
    try {
        co_await replay_client::signIn(container, secret, 52);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sign-in failed: %s\n", e.what());
        co_return 3;
    }

    // Failed operations get new chances, as the watchdog gives them.
    co_return co_await replay_client::drain(container, 2000, 20, true);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: sync_replay_client <database> <base url> <secret> <log folder>\n");
        return 64;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    const QString secret = QString::fromLocal8Bit(argv[3]);
    LoggingService::init(QString::fromLocal8Bit(argv[4]));

    ProviderContainer container;
    SyncRegistry registry;
    registry.addHandler(kTestEntityType, [](Ref& ref) { return std::make_unique<TestEntitySyncHandler>(ref); });
    replay_client::configure(container,
                             {.baseUrl = baseUrl,
                              .secret = secret,
                              .database = std::make_unique<AppDatabase>(DatabaseOptions{database, replaySchema()})},
                             registry);
    container.read(connectivityServiceProvider);
    container.read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));

    return replay_client::run(app, [&container, secret] { return replay(container, secret); });
}
