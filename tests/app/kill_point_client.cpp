// A test-only client process that the kill-point test kills with SIGKILL at a
// statement of the local database it names: it announces the statement on
// standard output ("KILLPOINT " and the statement) and blocks the database's
// worker there, with the statement not run yet and everything before it in
// the open transaction, until it is killed.
//
//   kill_point_client <database file> <server base url> <client secret> <mode> [<statement pattern> <occurrence>]
//
// Modes:
//   write   offline, as the program writes while the server is out of reach:
//           a sale of two pieces of product 1, a received purchase of five
//           pieces of product 1, and a completed transfer of three
//           croissants (product 3) from location 1 to location 2, each
//           stored with its lines and queued;
//   replay  signed in as the demo administrator, the queue is replayed
//           through the real sync service, handlers, services and API
//           client until nothing is left to send.
//
// The pattern is a regular expression (case ignored) matched against each
// statement with its bound values; the occurrence counts from 1.
// Exit code 0 when the mode's work is done (for replay: no operation open).

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "core/sync/sync_service.h"
#include "features/pos/models/sale_request.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/schema/app_schema.h"
#include "features/sell/service/sell_service.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "features/purchases/sync/purchase_sync_handler.h"
#include "features/purchases/purchase_rows.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"
#include "test_support/replay_client.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <thread>

namespace {

struct KillPoint {
    QRegularExpression pattern;
    int occurrence = 1;
    int seen = 0;
};

// Runs on the database's worker at the start of each statement.
int onStatement(unsigned type, void* context, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto* point = static_cast<KillPoint*>(context);
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const QString sql = QString::fromUtf8(expanded ? expanded : sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    sqlite3_free(expanded);
    if (!point->pattern.match(sql).hasMatch() || ++point->seen != point->occurrence)
        return 0;
    std::printf("KILLPOINT %s\n", qPrintable(sql.simplified()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// Two pieces of product 1 at location 1, paid in cash (built outside the
// coroutine: the compiler mishandles braced literals in its frame).
QJsonObject twoPiecesSold()
{
    const QJsonArray products{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                          {"unit_price", "2.0000"}, {"unit_price_inc_tax", "2.0000"}}};
    const QJsonArray payments{QJsonObject{{"amount", "4.0000"}, {"method", "cash"}}};
    return QJsonObject{{"location_id", 1}, {"contact_id", 1},        {"status", "final"},
                       {"final_total", "4.0000"}, {"products", products}, {"payments", payments}};
}

StockTransferRepository::Input threeCroissantsMoved()
{
    StockTransferRepository::Input in;
    in.fromLocationId = 1;
    in.toLocationId = 2;
    in.status = QStringLiteral("completed");
    in.products = {{QStringLiteral("Butter Croissant"), QStringLiteral("DUMMY"), 3, 5, 3, 1.0}};
    return in;
}

QCoro::Task<int> writeOffline(ProviderContainer& container)
{
    AppDatabase& db = container.read(localDatabaseProvider);
    {
        SellService service(container.read(dioProvider));
        NoCashRegisterTotals registers;
        PosRepository repository(service, db, registers, PosRepositoryContext{});
        SaleRequest sale = SaleRequest::fromPayload(twoPiecesSold());
        co_await repository.createSell(std::move(sale));
    }
    {
        PurchaseRepositoryContext context;
        context.signedInUser = [] { return std::optional(std::make_pair(qint64(1), qint64(1))); };
        PurchaseRepository repository(db, context);
        PurchaseCreateModel bought = purchaseModel({purchaseLine(1, 1, 5, 11.0)});
        co_await repository.createPurchase(std::move(bought));
    }
    {
        StockTransferRepository repository(container.read(stockTransferServiceProvider), container.read(stockTransferDaoProvider),
                                           [] { return false; }, nullptr, [] { return qint64(1); });
        StockTransferRepository::Input moved = threeCroissantsMoved();
        co_await repository.createStockTransfer(std::move(moved));
    }
    co_return 0;
}

QCoro::Task<int> replay(ProviderContainer& container, QString secret)
{
    co_await replay_client::signIn(container, secret);
    co_return co_await replay_client::drain(container, 200, 50, false);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: kill_point_client <database> <base url> <secret> <write|replay> [<pattern> <occurrence>]\n");
        return 64;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    const QString secret = QString::fromLocal8Bit(argv[3]);
    const QString mode = QString::fromLocal8Bit(argv[4]);
    LoggingService::init(QFileInfo(database).absolutePath() + QStringLiteral("/logs"));
    KillPoint point;
    if (argc >= 7) {
        point.pattern = QRegularExpression(QString::fromLocal8Bit(argv[5]), QRegularExpression::CaseInsensitiveOption);
        point.occurrence = QString::fromLocal8Bit(argv[6]).toInt();
    }

    ProviderContainer container;
    const bool online = mode == QLatin1String("replay");
    const ConnectivityResult reach = online ? ConnectivityResult::ethernet : ConnectivityResult::none;
    SyncRegistry all;
    registerSellSyncSteps(all);
    registerPurchaseSyncSteps(all);
    registerStockTransferSync(all);
    // The replay alone: no downloads.
    replay_client::configure(container,
                             {.baseUrl = baseUrl,
                              .secret = secret,
                              .database = app_schema::createDatabase(database),
                              .reach = reach,
                              .faultyServer = false},
                             replay_client::replayHandlers(all));
    container.read(connectivityStateProvider).set(ConnectivityState::data(reach));
    if (!point.pattern.pattern().isEmpty())
        container.read(localDatabaseProvider).runBlocking([&point](Connection& c) {
            sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &onStatement, &point);
        });

    return replay_client::run(app, [&container, secret, online]() -> QCoro::Task<int> {
        // An if, not a ?: of two awaits: built by GCC 12 in this lambda, the
        // replay ran the offline writes as well.
        try {
            if (online)
                co_return co_await replay(container, secret);
            co_return co_await writeOffline(container);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kill_point_client: %s\n", e.what());
            co_return 3;
        }
    });
}
