// The catalogue's first download and a restart after a bulk change, as whole
// processes (to be timed from outside, with their peak memory, e.g. by
// /usr/bin/time -v), against a sandbox server running as a program of its
// own (so that its work and memory are not counted here):
//
//   sandbox_server --data DIR --catalogue 100000 --client-secret S &
//   catalogue_download_bench client URL S DB      the first sign-in's download of
//                                                 both locations into a new DB
//   catalogue_download_bench pull URL S DB        a restart: the change pull over
//                                                 DB, or the whole download when the
//                                                 pull leaves it to that
//   catalogue_download_bench fetch URL S          every page of both locations
//                                                 received as the download asks
//                                                 for it and thrown away, no
//                                                 product read: its CPU is the
//                                                 receive cost, its time less its
//                                                 CPU the wait on the server
//   catalogue_download_bench sqlite SANDBOX_DB DB the same rows (taken from the
//                                                 sandbox's own store) written by
//                                                 SQLite in one transaction, with
//                                                 the search index: the yardstick
//
// Each mode prints one line with what it stored and its own time. With
// STATEMENT_TIMES=1, client, pull and sqlite also print the time spent in each
// statement (the 25 costliest, with how often each ran); with SAVE_PAGES=DIR,
// fetch keeps each answer's body in DIR (l<location>-p<page>.json); PRODUCTS_PER_WRITE
// sets how many products client and pull store in one transaction.

#include "bench_support/offline_bench.h"
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/http/api_client.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "features/products/database/product_search_index.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/product_page_reader.h"
#include "features/products/service/products_service.h"
#include "features/schema/app_schema.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <cstdlib>

namespace {

std::map<std::string, std::pair<qint64, qint64>>& statementTimes()
{
    static std::map<std::string, std::pair<qint64, qint64>> times;
    return times;
}

int onStatementProfile(unsigned, void*, void* statement, void* ns)
{
    auto& t = statementTimes()[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
    t.first += *static_cast<qint64*>(ns);
    ++t.second;
    return 0;
}

void traceStatements(AppDatabase& db)
{
    if (qEnvironmentVariableIsEmpty("STATEMENT_TIMES"))
        return;
    db.runBlocking([](Connection& c) { sqlite3_trace_v2(c.handle(), SQLITE_TRACE_PROFILE, onStatementProfile, nullptr); return 0; });
}

void printStatementTimes(AppDatabase& db)
{
    if (qEnvironmentVariableIsEmpty("STATEMENT_TIMES"))
        return;
    db.runBlocking([](Connection&) {
        std::vector<std::pair<qint64, std::string>> all;
        for (const auto& [sql, t] : statementTimes())
            all.push_back({t.first, std::to_string(t.second) + " x " + sql.substr(0, 160)});
        std::sort(all.rbegin(), all.rend());
        for (size_t i = 0; i < all.size() && i < 25; ++i)
            std::fprintf(stderr, "%8.0f ms %s\n", all[i].first / 1e6, all[i].second.c_str());
        return 0;
    });
}

using offline_bench::signInToSandbox;
using offline_bench::wait;

QList<BusinessLocation> bothLocations()
{
    QList<BusinessLocation> both;
    for (int id : {1, 2}) {
        BusinessLocation l;
        l.id = id;
        both.append(l);
    }
    return both;
}

qint64 storedProducts(AppDatabase& db)
{
    return db.runBlocking(
        [](Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products_table"))->toInt64(); });
}

// The first download, or (`pull`) the restart's change pull with the whole
// download as its fallback, as the start-up runs them.
int download(const QString& url, const QString& secret, const QString& dbPath, bool pull)
{
    ProviderContainer container;
    signInToSandbox(container, url, secret, dbPath);
    ProductDownloadGate gate;
    ProductRepositoryContext context;
    context.online = [] { return true; };
    // PRODUCTS_PER_WRITE: another bound of a write's batch, to weigh it.
    if (const int perWrite = qEnvironmentVariableIntValue("PRODUCTS_PER_WRITE"); perWrite > 0)
        context.productsPerWrite = perWrite;
    context.locations = []() -> QCoro::Task<QList<BusinessLocation>> {
        const QList<BusinessLocation> list = bothLocations();
        co_return list;
    };
    AppDatabase& db = container.read(localDatabaseProvider);
    ProductRepository repository(container.read(productServiceProvider), db, gate, context);
    AppSettingsDao& settings = db.appSettingsDao();
    traceStatements(db);
    QElapsedTimer timer;
    timer.start();
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    std::optional<int> changed;
    if (pull)
        changed = wait(repository.pullProductChanges());
    if (!changed) {
        wait(repository.forceFullProductSync());
        wait(settings.setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"), startMs));
    }
    std::printf("%s: %lld products stored (%s) in %lld ms\n", pull ? "restart" : "first download",
                storedProducts(db), changed ? qPrintable(QStringLiteral("%1 changes pulled").arg(*changed)) : "whole download",
                timer.elapsed());
    printStatementTimes(db);
    return 0;
}

// Every page of both locations asked for as the download asks for it, and
// thrown away without reading its products. Only the first page's answer is
// decoded, for the number of pages.
int fetch(const QString& url, const QString& secret)
{
    QTemporaryDir dir;
    ProviderContainer container;
    signInToSandbox(container, url, secret, dir.filePath(QStringLiteral("unused.sqlite")));
    ApiClient& dio = container.read(dioProvider);
    QElapsedTimer timer;
    timer.start();
    const int pageSize = ProductRepositoryContext().cataloguePageSize;
    qint64 pages = 0;
    qint64 bytes = 0;
    for (const BusinessLocation& l : bothLocations()) {
        int lastPage = 1;
        for (int page = 1; page <= lastPage; ++page) {
            const ApiResponse answer = wait(dio.fetch(ProductService::pageRequest(dio, l.id, page, pageSize)));
            if (page == 1)
                lastPage = decodeResponseData(answer.body)[QStringLiteral("meta")][QStringLiteral("last_page")].toInt(1);
            ++pages;
            bytes += answer.body.size();
            if (const QByteArray save = qgetenv("SAVE_PAGES"); !save.isEmpty()) {
                QFile f(QString::fromUtf8(save) + QStringLiteral("/l%1-p%2.json").arg(l.id).arg(page));
                if (f.open(QIODevice::WriteOnly))
                    f.write(answer.body);
            }
        }
    }
    std::printf("fetch: %lld pages (%lld bytes) received in %lld ms\n", pages, bytes, timer.elapsed());
    return 0;
}

// The rows the download stores, taken straight from the sandbox's store and
// written in one transaction with prepared statements, the search docs and
// their index included.
int sqliteYardstick(const QString& sandboxDb, const QString& dbPath)
{
    auto db = app_schema::createDatabase(dbPath);
    traceStatements(*db);
    QElapsedTimer timer;
    timer.start();
    const qint64 written = db->runBlocking([sandboxDb](Connection& c) {
        c.execute(QStringLiteral("ATTACH DATABASE ? AS server"), {QStringLiteral("file:") + sandboxDb + QStringLiteral("?mode=ro")});
        qint64 n = 0;
        c.transaction([&] {
            const ProductSearchHold hold;
            n = c.execute(QStringLiteral(
                "INSERT INTO products_table (server_id, name, sku, type, enable_stock, business_id, unit_id, brand_id, "
                "category_id, sub_category_id, tax_id, tax_type, alert_quantity, barcode_type, is_inactive, "
                "not_for_selling, is_synced, needs_sync, is_deleted_locally, last_modified_offline) SELECT id, name, sku, "
                "type, enable_stock, business_id, unit_id, brand_id, category_id, sub_category_id, tax, tax_type, "
                "alert_quantity, barcode_type, is_inactive, not_for_selling, 1, 0, 0, strftime('%s', 'now') FROM "
                "server.products WHERE business_id = 1"));
            c.execute(QStringLiteral(
                "INSERT INTO variations (server_id, product_local_id, product_server_id, product_variation_id, name, "
                "sub_sku, default_purchase_price, dpp_inc_tax, profit_percent, default_sell_price, sell_price_inc_tax) "
                "SELECT v.id, p.local_id, v.product_id, v.product_variation_id, v.name, v.sub_sku, "
                "v.default_purchase_price, v.dpp_inc_tax, v.profit_percent, v.default_sell_price, v.sell_price_inc_tax "
                "FROM server.variations v JOIN products_table p ON p.server_id = v.product_id"));
            c.execute(QStringLiteral(
                "INSERT INTO variation_location_details_table (server_id, product_id, product_local_id, "
                "product_variation_id, variation_server_id, variation_local_id, location_id, qty_available, created_at) "
                "SELECT d.id, d.product_id, p.local_id, d.product_variation_id, d.variation_id, v.local_id, "
                "d.location_id, d.qty_available, strftime('%s', 'now') FROM server.variation_location_details d JOIN "
                "products_table p ON p.server_id = d.product_id JOIN variations v ON v.server_id = d.variation_id"));
            c.execute(QStringLiteral("INSERT INTO product_locations (product_id, location_id) SELECT product_id, "
                                     "location_id FROM server.product_locations"));
            QList<qint64> all;
            c.forEachRow(QStringLiteral("SELECT local_id FROM products_table"), {}, [&](Statement& s) { all.append(s.int64(0)); });
            refreshProductSearchDocs(c, all);
        });
        c.execute(QStringLiteral("DETACH DATABASE server"));
        return n;
    });
    std::printf("sqlite: %lld products written in one transaction in %lld ms\n", written, timer.elapsed());
    printStatementTimes(*db);
    return 0;
}

// The page reader alone over answers kept by SAVE_PAGES: its CPU apart from
// the download's other work (ENTRIES=1: as the download reads them). As in the download, the pages of a location
// after the first are read knowing the products the earlier ones brought.
int readPages(const QString& dir)
{
    QElapsedTimer timer;
    timer.start();
    qint64 products = 0;
    qint64 heldCopies = 0;
    QHash<QString, qint64> seen;
    HeldProducts held;
    // ENTRIES=1: read as the download reads, into the rows the store writes.
    const bool asEntries = !qEnvironmentVariableIsEmpty("ENTRIES");
    QString location;
    for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString pageLocation = f.fileName().section(QLatin1Char('-'), 0, 0);
        if (pageLocation != location) {
            location = pageLocation;
            if (!seen.isEmpty() && qEnvironmentVariableIsEmpty("NOHELD"))
                held = std::make_shared<const QHash<QString, qint64>>(seen);
        }
        const std::optional<product_page_reader::Answer> answer =
            product_page_reader::read(file.readAll(), f.fileName(), held.get(), asEntries);
        if (!answer || !answer->records)
            continue;
        products += answer->records->size();
        for (const ProductPage::Record& r : *answer->records) {
            if (r.heldCopy)
                ++heldCopies;
            if (r.product) {
                const QString key = productSkuKey(r.product->id, r.product->sku);
                if (!seen.contains(key)) // the first product of a SKU keeps it
                    seen.insert(key, r.product->id);
            } else if (r.entry && !r.heldCopy) {
                const QString key = productSkuKey(r.entry->serverId, r.entry->product.sku.value().value_or(QString()));
                if (!seen.contains(key))
                    seen.insert(key, r.entry->serverId);
            }
        }
    }
    std::printf("read: %lld products read (%lld as further copies) in %lld ms\n", products, heldCopies, timer.elapsed());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if ((mode == QLatin1String("client") || mode == QLatin1String("pull")) && args.size() == 4)
        return download(args.at(1), args.at(2), args.at(3), mode == QLatin1String("pull"));
    if (mode == QLatin1String("fetch") && args.size() == 3)
        return fetch(args.at(1), args.at(2));
    if (mode == QLatin1String("read") && args.size() == 2)
        return readPages(args.at(1));
    if (mode == QLatin1String("sqlite") && args.size() == 3)
        return sqliteYardstick(args.at(1), args.at(2));
    std::fprintf(stderr, "usage: catalogue_download_bench client|pull URL SECRET DB | fetch URL SECRET | sqlite SANDBOX_DB DB\n");
    return 2;
}
