// The catalogue's hot paths on a generated catalogue of 100,000 products with
// 300,000 variations stocked at 2 locations:
//  - the point-of-sale word search (the search index) against the plain
//    LIKE scan of the same conditions building the same rows (each column
//    LIKE'd as it is, LIKE itself ignoring case), term by term,
//    after checking that both find the same products and the same page;
//  - the exact sub-SKU lookup of a scanned code;
//  - the stock decrease of a 20-line sale;
//  - the product list's page of 20 with a two-word search and two filters
//    (brand and location), with and without the count of all pages;
//  - the product form opening on a variable product of 100 variations: its
//    state alone, and the dialog made, shown and drawn;
//  - a full download of 20,000 products from the sandbox server into an
//    empty store, with the share of the client's own work (reading the JSON,
//    mapping and writing the rows).
// The work runs on the database worker: every benchmark of it counts real
// time (the calling thread only waits).
// Run: build/bench/products/products_bench [--benchmark_repetitions=5] [--no-download] [--no-search-check]
//      [--search-rounds=N] [--statements[=TERM INDEX]] (each search statement's time and pages read, term by term)
//      [--cold[=scan]] (with --statements: the page cache emptied, or the term's scan run, before each search)
//      [--rewrite-docs=N [--merge-after-rewrite]] (N products' docs written anew as a change pull writes them)
//      [--index-pieces] (the search index as generated, not merged into one piece as a download leaves it)
// MORQUENT_BENCH_CATALOGUE=FILE keeps the generated catalogue in FILE for the next run.

#include "bench_support/offline_bench.h"
#include "core/database/app_settings_table.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "core/logging/logging_service.h"
#include "core/http/api_session.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/connectivity/network_status_source.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/brands/database/brands_table.h"
#include "features/categories/database/categories_table.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/product_search_index.h"
#include "features/products/database/products_fts_table.h"
#include "features/products/database/variations_fts_table.h"
#include "features/products/providers/product_form_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/schema/app_schema.h"
#include "features/products/views/product_add_dialog_desktop.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"
#include "features/warranties/database/warranties_table.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/sandbox_database.h"
#include "sandbox_server/sandbox_server.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kProducts = 100000;
constexpr int kVariationsPerProduct = 3;

// The application's own schema: its indexes are what the list and the
// search are measured with.
std::shared_ptr<const Schema> catalogueSchema() { return app_schema::schema(); }

using offline_bench::wait;

const char* const kAdjectives[] = {"Classic", "Fresh", "Organic", "Roasted", "Spiced", "Golden", "Smoky",
                                   "Crispy",  "Silky", "Wild",    "Honey",   "Royal",  "Rustic", "Zesty"};
const char* const kNouns[] = {"Coffee", "Tea",       "Biscuit", "Juice", "Cereal", "Cheese", "Bread", "Sauce",
                              "Noodles", "Chocolate", "Soap",    "Candle", "Shirt", "Basket", "Mug",   "Lamp"};
const char* const kSizes[] = {"Small", "Medium", "Large"};

const QStringList& searchTerms()
{
    static const QStringList terms{
        QStringLiteral("royal mug"),     QStringLiteral("honey"),        QStringLiteral("GEN012345"),
        QStringLiteral("gen04321-2"),    QStringLiteral("smoky lamp 7"), QStringLiteral("chocolate 9999"),
        QStringLiteral("large zesty"),   QStringLiteral("xl"),           QStringLiteral("nothing here"),
        QStringLiteral("spiced candle"), QStringLiteral("wild tea 12"),  QStringLiteral("mug 12")};
    return terms;
}

// --index-pieces: the search index left in the pieces its generation wrote,
// instead of merged into one as the first download leaves it.
bool keepIndexPieces = false;

// --rewrite-docs=N: after the catalogue is ready, the docs of N products
// spread over it are written anew in transactions of 1,000 products, as the
// pages of a change pull write them, and the index is left in the pieces that
// leaves (unless --merge-after-rewrite).
int rewrittenDocs = 0;
bool mergeAfterRewrite = false;

void rewriteDocsAsAPullDoes(AppDatabase& db)
{
    if (rewrittenDocs <= 0)
        return;
    db.runBlocking([](Connection& c) {
        const int step = std::max(1, kProducts / rewrittenDocs);
        QElapsedTimer timer;
        timer.start();
        QList<qint64> page;
        const auto write = [&] {
            c.transaction([&] { refreshProductSearchDocs(c, page); });
            page.clear();
        };
        for (int n = 1, done = 0; n <= kProducts && done < rewrittenDocs; n += step, ++done) {
            page.append(n);
            if (page.size() == 1000)
                write();
        }
        if (!page.isEmpty())
            write();
        std::printf("Docs of %d products written anew in %lld ms: the search index is in %d pieces\n", rewrittenDocs,
                    timer.elapsed(), productSearchIndexSegments(c));
        if (mergeAfterRewrite) {
            timer.restart();
            mergeProductSearchIndex(c);
            std::printf("Search index merged again in %lld ms\n", timer.elapsed());
        }
    });
}

// The search index as a first download leaves it: merged into one piece.
void mergeAsTheDownloadDoes(AppDatabase& db)
{
    db.runBlocking([](Connection& c) {
        const int pieces = productSearchIndexSegments(c);
        if (keepIndexPieces) {
            std::printf("Search index left in %d pieces\n", pieces);
            return;
        }
        QElapsedTimer timer;
        timer.start();
        if (mergeProductSearchIndex(c))
            std::printf("Search index merged from %d pieces in %lld ms\n", pieces, timer.elapsed());
    });
}

struct Catalogue {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QStringList terms;
};

Catalogue& catalogue()
{
    static Catalogue* c = [] {
        auto* cat = new Catalogue;
        // MORQUENT_BENCH_CATALOGUE names a file that keeps the generated
        // catalogue between runs: generated when it is missing, read after.
        const QString kept = qEnvironmentVariable("MORQUENT_BENCH_CATALOGUE");
        const bool reuse = !kept.isEmpty() && QFile::exists(kept);
        cat->db = std::make_unique<AppDatabase>(
            DatabaseOptions{kept.isEmpty() ? cat->dir.filePath(QStringLiteral("bench.sqlite")) : kept, catalogueSchema()});
        cat->terms = searchTerms();
        if (reuse) {
            mergeAsTheDownloadDoes(*cat->db);
            rewriteDocsAsAPullDoes(*cat->db);
            return cat;
        }
        QElapsedTimer timer;
        timer.start();
        cat->db->runBlocking([](Connection& c) {
            c.transaction([&] {
                // Every product has a brand, a category and sub-category, a unit and a tax rate,
                // which the assembly attaches.
                for (int i = 1; i <= 20; ++i) {
                    c.execute(QStringLiteral("INSERT INTO brands_table (server_id, name, business_id) VALUES (?, ?, 1)"),
                              {qint64(i), QStringLiteral("Brand %1").arg(i)});
                    c.execute(QStringLiteral("INSERT INTO categories_table (server_id, name, business_id, parent_id, "
                                             "category_type) VALUES (?, ?, 1, ?, 'product')"),
                              {qint64(i), QStringLiteral("Category %1").arg(i), qint64(i > 10 ? i - 10 : 0)});
                }
                for (int i = 1; i <= 3; ++i) {
                    c.execute(QStringLiteral("INSERT INTO units_table (server_id, business_id, actual_name, short_name, "
                                             "allow_decimal) VALUES (?, 1, ?, ?, 0)"),
                              {qint64(i), QStringLiteral("Unit %1").arg(i), QStringLiteral("u%1").arg(i)});
                    c.execute(QStringLiteral("INSERT INTO tax_rates_table (server_id, name, amount, is_tax_group, "
                                             "for_tax_group, business_id) VALUES (?, ?, ?, 0, 0, 1)"),
                              {qint64(i), QStringLiteral("Tax %1").arg(i), 5.0 * i});
                }
                Statement& p = c.cached(QStringLiteral(
                    "INSERT INTO products_table (server_id, name, sku, type, enable_stock, business_id, is_inactive, "
                    "not_for_selling, is_synced, needs_sync, brand_id, category_id, sub_category_id, unit_id, tax_id) "
                    "VALUES (?, ?, ?, 'variable', ?, 1, 0, 0, 1, 0, ?, ?, ?, ?, ?)"));
                Statement& v = c.cached(QStringLiteral(
                    "INSERT INTO variations (server_id, product_local_id, product_server_id, product_variation_id, name, "
                    "sub_sku, sell_price_inc_tax) VALUES (?, ?, ?, ?, ?, ?, ?)"));
                Statement& s = c.cached(QStringLiteral(
                    "INSERT INTO variation_location_details_table (server_id, product_id, product_local_id, "
                    "product_variation_id, variation_server_id, location_id, qty_available, created_at) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?, 0)"));
                for (int n = 1; n <= kProducts; ++n) {
                    const QString sku = QStringLiteral("GEN%1").arg(n, 6, 10, QLatin1Char('0'));
                    p.bind(1, qint64(n));
                    p.bind(2, QStringLiteral("%1 %2 %3").arg(QLatin1String(kAdjectives[n % 14]),
                                                             QLatin1String(kNouns[(n / 14) % 16])).arg(n));
                    p.bind(3, sku);
                    p.bind(4, qint64(n % 10 != 0));
                    p.bind(5, qint64(n % 20 + 1));
                    p.bind(6, qint64(n % 10 + 1));
                    p.bind(7, qint64(n % 10 + 11));
                    p.bind(8, qint64(n % 3 + 1));
                    p.bind(9, qint64(n % 3 + 1));
                    p.exec();
                    const qint64 local = c.lastInsertRowId();
                    for (int k = 0; k < kVariationsPerProduct; ++k) {
                        const qint64 vid = qint64(n) * 10 + k;
                        v.bind(1, vid);
                        v.bind(2, local);
                        v.bind(3, qint64(n));
                        v.bind(4, qint64(n));
                        v.bind(5, QString::fromLatin1(kSizes[k]));
                        v.bind(6, sku + QLatin1Char('-') + QString::number(k + 1));
                        v.bind(7, 1.0 + n % 97);
                        v.exec();
                        for (qint64 location = 1; location <= 2; ++location) {
                            s.bind(1, vid * 10 + location);
                            s.bind(2, qint64(n));
                            s.bind(3, local);
                            s.bind(4, qint64(n));
                            s.bind(5, vid);
                            s.bind(6, location);
                            s.bind(7, double((n + k + location) % 7));
                            s.exec();
                        }
                    }
                }
            });
        });
        std::printf("Generated %d products, %d variations, %d stock rows in %.1f s\n", kProducts,
                    kProducts * kVariationsPerProduct, kProducts * kVariationsPerProduct * 2, timer.elapsed() / 1000.0);
        mergeAsTheDownloadDoes(*cat->db);
        rewriteDocsAsAPullDoes(*cat->db);
        return cat;
    }();
    return *c;
}

const QString kStockFilter = QStringLiteral(
    "(p.enable_stock = 0 OR EXISTS (SELECT 1 FROM variation_location_details_table s WHERE s.product_local_id = "
    "p.local_id AND s.location_id = 1 AND s.qty_available > 0.0))");

QList<qint64> allMatches(Connection& c, const SqlExpr& where)
{
    QList<qint64> ids;
    c.forEachRow(QStringLiteral("SELECT p.local_id FROM products_table p WHERE p.is_deleted_locally = 0 AND ") + kStockFilter
                     + QStringLiteral(" AND ") + where.sql() + QStringLiteral(" ORDER BY p.local_id"),
                 where.args(), [&](Statement& s) { ids.append(s.int64(0)); });
    return ids;
}

// Each word LIKE'd field by field as SQLite's own scan would be written:
// LIKE already ignores the case of ASCII letters, so no column is wrapped in
// lower() (which would only slow the scan down, and fold no other letter).
SqlExpr fairScanCondition(const QString& term)
{
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    SqlExpr all;
    for (const QString& w : term.toLower().split(kSpaces, Qt::SkipEmptyParts)) {
        const QString pattern = QLatin1Char('%') + w + QLatin1Char('%');
        all = all && SqlExpr(QStringLiteral("(p.name LIKE ? OR p.sku LIKE ? OR EXISTS (SELECT 1 FROM variations v WHERE "
                                            "v.product_local_id = p.local_id AND (v.name LIKE ? OR v.sub_sku LIKE ?)))"),
                             {pattern, pattern, pattern, pattern});
    }
    return all;
}

// The point-of-sale page of two through a plain LIKE scan, built into the
// same rows the DAO returns: the baseline of the search.
QList<ProductDbEntity> plainScanPage(Connection& c, const QString& term)
{
    const SqlExpr where = fairScanCondition(term);
    SqlArgs args = where.args();
    args << qint64(2) << qint64(0);
    QList<ProductDbEntity> rows;
    Statement& s = c.cached(QStringLiteral("SELECT ") + productsTable.columnListSql(QStringLiteral("p"))
                            + QStringLiteral(" FROM products_table p WHERE p.is_deleted_locally = 0 AND ") + kStockFilter
                            + QStringLiteral(" AND ") + where.sql() + QStringLiteral(" ORDER BY p.sku DESC LIMIT ? OFFSET ?"));
    s.bindAll(args);
    while (s.step())
        rows.append(productsTable.readRow(s));
    s.reset();
    return rows;
}

QList<qint64> idsOf(const QList<ProductDbEntity>& rows)
{
    QList<qint64> ids;
    for (const ProductDbEntity& row : rows)
        ids.append(row.localId);
    return ids;
}

void checkSameResults()
{
    Catalogue& cat = catalogue();
    for (const QString& term : cat.terms) {
        const auto both = cat.db->runBlocking([term](Connection& c) {
            return std::make_pair(allMatches(c, productWordSearch(term)), allMatches(c, fairScanCondition(term)));
        });
        std::printf("term %-16s: %6lld matches (index) %6lld (scan) %s\n", qPrintable(QLatin1Char('\'') + term + QLatin1Char('\'')),
                    qint64(both.first.size()), qint64(both.second.size()), both.first == both.second ? "same" : "DIFFERENT");
        if (both.first != both.second)
            std::abort();
        const QList<qint64> page = idsOf(wait(cat.db->dao<ProductDao>().getProducts(1, term, 2, 0)));
        const QList<qint64> scanned = idsOf(cat.db->runBlocking([term](Connection& c) { return plainScanPage(c, term); }));
        if (page != scanned) {
            std::printf("term '%s': the page differs from the scan's\n", qPrintable(term));
            std::abort();
        }
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Each term through the index and through the plain scan, the two taking
// turns so that both meet the same load, and each term reported against its
// own baseline.
void compareSearchTerms(int rounds)
{
    Catalogue& cat = catalogue();
    ProductDao& dao = cat.db->dao<ProductDao>();
    std::printf("\nPoint-of-sale search, page of 2 at location 1, %d rounds each side, alternating (median, ms);\n"
                "'first' asks with no estimate of the index's pieces kept from an earlier search\n"
                "%-18s %10s %10s %10s %8s\n",
                rounds, "term", "index", "first", "scan", "scan/ix");
    double worst = 0;
    bool slower = false;
    for (const QString& term : cat.terms) {
        std::vector<double> index, first, scan;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(wait(dao.getProducts(1, term, 2, 0)));
            index.push_back(double(t.nsecsElapsed()) / 1e6);
            cat.db->runBlocking([](Connection&) { forgetProductSearchEstimates(); });
            t.restart();
            benchmark::DoNotOptimize(wait(dao.getProducts(1, term, 2, 0)));
            first.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            benchmark::DoNotOptimize(
                wait(cat.db->run([](Connection& c, const QString& t) { return plainScanPage(c, t); }, term)));
            scan.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double i = median(index), f = median(first), p = median(scan);
        worst = std::max(worst, i);
        slower = slower || i > p;
        std::printf("%-18s %10.3f %10.3f %10.3f %7.1fx\n", qPrintable(QLatin1Char('\'') + term + QLatin1Char('\'')), i, f,
                    p, p / i);
    }
    std::printf("slowest term through the index: %.3f ms (%s 2 ms); %s\n\n", worst, worst < 2.0 ? "under" : "over",
                slower ? "some term is slower than its scan" : "no term slower than its scan");
}

// Where each term's time goes on the database worker: the whole call's
// median over `rounds` searches, then every statement the searches ran, with
// its mean time a run (stepping included), the pages it had to read into the
// connection's page cache a run, and how often a search ran it. Before each
// search, `Cold::empty` empties the connection's page cache, `Cold::scan`
// runs the term's plain scan (untimed), as the comparison of the terms does.
enum class Cold { no, empty, scan };

void statementTimes(int rounds, int only, Cold cold)
{
    Catalogue& cat = catalogue();
    ProductDao& dao = cat.db->dao<ProductDao>();
    struct Cost {
        double ms = 0;
        int runs = 0;
        qint64 misses = 0;
    };
    struct Times {
        std::map<std::string, Cost> bySql;
        std::vector<std::string> order;
    };
    static Times times;
    // SQLite's own figure counts whole milliseconds here: each statement is
    // measured from its first step to its end instead, in the worker's CPU
    // time (what the statement costs, whatever else the machine runs).
    static std::map<void*, std::pair<qint64, qint64>> started;
    static sqlite3* handle = nullptr;
    // The pages read into the page cache so far (the counter is never reset).
    static qint64 (*misses)() = [] {
        int current = 0, highest = 0;
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        return qint64(current);
    };
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    static qint64 (*now)() = +cpuNow;
    const auto profile = [](unsigned event, void*, void* statement, void*) -> int {
        if (event == SQLITE_TRACE_STMT) {
            started.try_emplace(statement, now(), misses());
            return 0;
        }
        const auto [from, missesFrom] = started.count(statement) ? started.at(statement) : std::pair(now(), misses());
        started.erase(statement);
        const double elapsedMs = double(now() - from) / 1e6;
        const qint64 read = misses() - missesFrom;
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        std::string sql = expanded ? expanded : sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        sqlite3_free(expanded);
        if (sql.size() > 150)
            sql = sql.substr(0, 110) + " ... " + sql.substr(sql.size() - 35);
        auto [it, fresh] = times.bySql.try_emplace(sql);
        if (fresh)
            times.order.push_back(sql);
        it->second.ms += elapsedMs;
        it->second.runs += 1;
        it->second.misses += read;
        return 0;
    };
    for (const QString& term : cat.terms) {
        if (only >= 0 && term != cat.terms.at(only))
            continue;
        times = {};
        cat.db->runBlocking([&](Connection& c) {
            handle = c.handle();
            sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, profile, nullptr);
        });
        std::vector<double> whole;
        qint64 searchMisses = 0;
        for (int r = 0; r < rounds; ++r) {
            if (cold == Cold::empty)
                cat.db->runBlocking([](Connection& c) { sqlite3_db_release_memory(c.handle()); });
            if (cold == Cold::scan)
                cat.db->runBlocking([&](Connection& c) {
                    sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
                    benchmark::DoNotOptimize(plainScanPage(c, term));
                    sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, profile, nullptr);
                });
            const qint64 missesBefore = cat.db->runBlocking([](Connection&) { return misses(); });
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(wait(dao.getProducts(1, term, 2, 0)));
            whole.push_back(double(t.nsecsElapsed()) / 1e6);
            searchMisses += cat.db->runBlocking([](Connection&) { return misses(); }) - missesBefore;
        }
        cat.db->runBlocking([](Connection& c) { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
        std::printf("'%s'%s: %.3f ms a search (median), %.1f pages read a search; its statements in the worker's CPU "
                    "time (pages read a run):\n",
                    qPrintable(term),
                    cold == Cold::empty ? " from an empty page cache"
                    : cold == Cold::scan ? " after its scan"
                                         : "",
                    median(whole),
                    double(searchMisses) / rounds);
        for (const std::string& sql : times.order) {
            const Cost& cost = times.bySql.at(sql);
            std::printf("  %8.3f ms %6.1f p x %.1f  %s\n", cost.ms / cost.runs, double(cost.misses) / cost.runs,
                        double(cost.runs) / rounds, sql.c_str());
        }
    }
    std::printf("\n");
}

void BM_PosWordSearch(benchmark::State& state)
{
    Catalogue& cat = catalogue();
    ProductDao& dao = cat.db->dao<ProductDao>();
    const QString term = cat.terms.at(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(wait(dao.getProducts(1, term, 2, 0)));
    state.SetLabel(term.toStdString());
}

// The whole short list of the point-of-sale search: the page of two and the
// assembly of its products.
void BM_PosGetProducts(benchmark::State& state)
{
    Catalogue& cat = catalogue();
    static ApiClient client(ApiClientOptions{QStringLiteral("http://127.0.0.1:9")});
    static ProductService service(client);
    static ProductDownloadGate gate;
    static ProductRepository repository(service, *cat.db, gate, ProductRepositoryContext{});
    const QString term = cat.terms.at(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(wait(repository.getProducts(1, term)));
    state.SetLabel(term.toStdString());
}

void BM_PosWordSearchPlainScan(benchmark::State& state)
{
    Catalogue& cat = catalogue();
    const QString term = cat.terms.at(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
                wait(cat.db->run([](Connection& c, const QString& t) { return plainScanPage(c, t); }, term)));
    state.SetLabel(term.toStdString());
}

void BM_ExactSubSku(benchmark::State& state)
{
    ProductDao& dao = catalogue().db->dao<ProductDao>();
    int n = 0;
    for (auto _ : state) {
        n = n % kProducts + 1;
        const QString code = QStringLiteral("GEN%1-2").arg((n * 7919) % kProducts + 1, 6, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(wait(dao.findDirectVariationBySubSku(code)));
    }
}

void BM_SaleStockDecrease20Lines(benchmark::State& state)
{
    ProductDao& dao = catalogue().db->dao<ProductDao>();
    int n = 0;
    for (auto _ : state) {
        QList<std::tuple<qint64, qint64, double>> lines;
        for (int i = 0; i < 20; ++i) {
            n = (n + 4999) % kProducts;
            lines.append({qint64(n + 1) * 10 + i % 3, 1, 1.0});
        }
        benchmark::DoNotOptimize(wait(dao.decreaseStockForSale(lines)));
    }
}

ProductRepository& benchRepository()
{
    static ApiClient client(ApiClientOptions{QStringLiteral("http://127.0.0.1:9")});
    static ProductService service(client);
    static ProductDownloadGate gate;
    static ProductRepository repository(service, *catalogue().db, gate, ProductRepositoryContext{});
    return repository;
}

// The list screen's read of one page: "royal mug" of brand 8 at location 1,
// active only, in the list's first order ("newest"). The brand is one that
// "Royal Mug" products have (n = 207 + 224k gives brands 4, 8, 12, 16, 20),
// so the page is full: a page of nothing would measure nothing.
void BM_ListPage(benchmark::State& state)
{
    ProductRepository& repository = benchRepository();
    const bool counted = state.range(0) != 0;
    const QJsonObject filters{{QStringLiteral("location_id"), 1}, {QStringLiteral("active"), true}};
    qint64 total = 0;
    int rows = 0;
    for (auto _ : state) {
        const QList<Product> page = wait(repository.getAllProductsForListView(
            8, std::nullopt, filters, 1, 20, QStringLiteral("royal mug"), QStringLiteral("newest"), false));
        rows = int(page.size());
        if (counted)
            total = wait(repository.countProductsForListView(8, std::nullopt, filters, QStringLiteral("royal mug")));
        benchmark::DoNotOptimize(page);
    }
    if (rows != 20)
        state.SkipWithError("the page is not full: the filters match too little");
    state.SetLabel(QStringLiteral("%1 rows%2").arg(rows).arg(counted ? QStringLiteral(" of %1").arg(total) : QString()).toStdString());
}

// The list as it opens: the first page of all 100,000 products, no search
// and no filter, in each order the list offers.
void BM_ListFirstPageUnfiltered(benchmark::State& state)
{
    ProductRepository& repository = benchRepository();
    static const QString orders[] = {QStringLiteral("newest"), QStringLiteral("product_name"), QStringLiteral("sku")};
    const QString order = orders[state.range(0)];
    int rows = 0;
    for (auto _ : state) {
        const QList<Product> page =
            wait(repository.getAllProductsForListView(std::nullopt, std::nullopt, {}, 1, 20, std::nullopt, order, false));
        rows = int(page.size());
        benchmark::DoNotOptimize(page);
    }
    state.SetLabel(QStringLiteral("%1, %2 rows").arg(order).arg(rows).toStdString());
}

// A variable product of 100 variations in one group, as the list hands it
// to the form.
Product hundredVariations()
{
    Product product;
    product.id = 77;
    product.localId = 77;
    product.name = QStringLiteral("Shirt with a hundred variations");
    product.type = QStringLiteral("variable");
    product.sku = QStringLiteral("SHIRT100");
    product.enableStock = true;
    ProductVariation group;
    group.id = 1;
    group.name = QStringLiteral("Size");
    for (int i = 0; i < 100; ++i) {
        VariationDetail v;
        v.id = 1000 + i;
        v.name = QStringLiteral("Size %1").arg(i + 1);
        v.subSku = QStringLiteral("SHIRT100-%1").arg(i + 1);
        v.defaultPurchasePrice = QStringLiteral("8.00");
        v.defaultSellPrice = QStringLiteral("12.00");
        v.sellPriceIncTax = QStringLiteral("14.28");
        group.variations.append(v);
    }
    product.productVariations = {group};
    return product;
}

// The form's state built for a variable product of 100 variations, as the
// dialog builds it when it opens.
void BM_FormOpen100Variations(benchmark::State& state)
{
    const Product product = hundredVariations();
    for (auto _ : state) {
        ProductFormNotifier form([]() -> ProductRepository& { return benchRepository(); }, product);
        benchmark::DoNotOptimize(form.state());
    }
}

ProviderContainer& dialogContainer()
{
    static QTemporaryDir dir;
    static ProviderContainer* container = [] {
        auto* c = new ProviderContainer;
        offline_bench::prepareContainer(*c, dir.filePath(QStringLiteral("form.sqlite")));
        // What the start-up fills: the sign-in behind the session the form reads.
        provideSignInGateway(*c);
        // Signed in as an administrator; the master-data lists read the empty local store.
        c->overrideWith(userAuthProfileSourceProvider,
                        std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                            [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                co_return QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}};
                            }}));
        return c;
    }();
    return *container;
}

// The form dialog itself opening on that product, as the user sees it: made,
// shown, its second initialisation run and its first tab laid out and
// painted; with the argument 1 the user then opens the variations tab and
// its 100 rows are made and painted. Closing the dialog is not counted.
void BM_FormDialogOpen100Variations(benchmark::State& state)
{
    ProviderContainer& container = dialogContainer();
    const Product product = hundredVariations();
    const bool variationsTab = state.range(0) != 0;
    int rows = -1;
    for (auto _ : state) {
        auto dialog = std::make_unique<ProductFormDialogDesktop>(container, product);
        dialog->show();
        QCoreApplication::processEvents();
        if (variationsTab) {
            dialog->tabs()->setCurrentIndex(2);
            QCoreApplication::processEvents();
        }
        rows = dialog->variationRowCount();
        state.PauseTiming();
        dialog.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (variationsTab && rows != 100)
        state.SkipWithError("the variations tab did not show the 100 variations");
    state.SetLabel(variationsTab ? "then the variations tab" : "first tab");
}

// A full download from the sandbox server, outside Google Benchmark (it runs once).
void fullDownloadFromSandbox(int products)
{
    QTemporaryDir dir;
    const QString secret = QStringLiteral("products-bench-secret-0123456789abcdefgh");
    sandbox::SandboxOptions options;
    options.dataDir = dir.filePath(QStringLiteral("sandbox")).toStdString();
    options.clientSecret = secret.toStdString();
    sandbox::SandboxServer server(options);
    server.start();
    sandbox::generateProductCatalogue(server.database(), 1, products, {1});

    ProviderContainer container;
    offline_bench::signInToSandbox(container, QString::fromStdString(server.baseUrl()), secret,
                                   dir.filePath(QStringLiteral("client.sqlite")));
    ApiClient& client = container.read(dioProvider);

    ProductDownloadGate gate;
    ProductRepositoryContext context;
    context.online = [] { return true; };
    BusinessLocation location;
    location.id = 1;
    context.locations = [location]() -> QCoro::Task<QList<BusinessLocation>> {
        const QList<BusinessLocation> list{location};
        co_return list;
    };
    AppDatabase& db = container.read(localDatabaseProvider);
    ProductRepository repository(container.read(productServiceProvider), db, gate, context);

    QElapsedTimer timer;
    timer.start();
    wait(repository.forceFullProductSync());
    const qint64 totalMs = timer.elapsed();
    const qint64 stored = db.runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products_table"))->toInt64();
    });

    // The client's own parts, measured apart over the same answers: reading
    // the pages' JSON into products, and mapping and writing them.
    QList<QByteArray> bodies;
    for (int page = 1;; ++page) {
        const ApiQuery query{{QStringLiteral("location_id"), QStringLiteral("1")},
                             {QStringLiteral("page"), QString::number(page)},
                             {QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = wait(client.get(QStringLiteral("/new_product"), query));
        bodies.append(r.body);
        if (r.data.toObject().value(QStringLiteral("data")).toArray().size() < 1000)
            break;
    }
    timer.restart();
    QList<Product> parsed;
    for (const QByteArray& body : bodies)
        for (const QJsonValue& v : QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray())
            parsed.append(Product::fromJson(v.toObject()));
    const qint64 parseMs = timer.elapsed();
    db.runBlocking([](Connection& c) {
        c.execute(QStringLiteral("DELETE FROM variation_location_details_table"));
        c.execute(QStringLiteral("DELETE FROM variations"));
        c.execute(QStringLiteral("DELETE FROM products_table"));
        c.execute(QStringLiteral("DELETE FROM product_locations"));
    });
    timer.restart();
    wait(repository.cacheApiProducts(parsed));
    const qint64 cacheMs = timer.elapsed();
    std::printf("Full download of %lld products from the sandbox into an empty store: %lld ms\n"
                "  client's own work: reading JSON %lld ms + mapping and writing rows %lld ms = %lld ms (%.0f%% of the "
                "download)\n",
                stored, totalMs, parseMs, cacheMs, parseMs + cacheMs, 100.0 * double(parseMs + cacheMs) / double(totalMs));
    server.stop();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());

    bool download = true;
    bool searchCheck = true;
    int rounds = 30;
    bool statements = false;
    Cold coldStatements = Cold::no;
    int statementsTerm = -1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-download")
            download = false;
        // The form benchmarks alone need no generated catalogue.
        if (QByteArray(argv[i]) == "--no-search-check")
            searchCheck = false;
        // --statements[=N]: each statement's time, for every term or the Nth.
        if (QByteArray(argv[i]).startsWith("--statements")) {
            statements = true;
            if (QByteArray(argv[i]).startsWith("--statements="))
                statementsTerm = QByteArray(argv[i]).mid(13).toInt();
        }
        if (QByteArray(argv[i]) == "--cold")
            coldStatements = Cold::empty;
        if (QByteArray(argv[i]) == "--cold=scan")
            coldStatements = Cold::scan;
        if (QByteArray(argv[i]).startsWith("--rewrite-docs="))
            rewrittenDocs = QByteArray(argv[i]).mid(15).toInt();
        if (QByteArray(argv[i]) == "--merge-after-rewrite")
            mergeAfterRewrite = true;
        if (QByteArray(argv[i]) == "--index-pieces")
            keepIndexPieces = true;
        if (QByteArray(argv[i]).startsWith("--search-rounds="))
            rounds = QByteArray(argv[i]).mid(16).toInt();
    }
    if (searchCheck) {
        checkSameResults();
        compareSearchTerms(rounds);
    }
    if (statements)
        statementTimes(rounds, statementsTerm, coldStatements);
    const int terms = int(searchTerms().size());
    for (int i = 0; i < terms; ++i) {
        benchmark::RegisterBenchmark("PosWordSearch/index", BM_PosWordSearch)->Arg(i)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PosWordSearch/plainScan", BM_PosWordSearchPlainScan)
            ->Arg(i)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PosGetProducts", BM_PosGetProducts)->Arg(i)->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("ListPage/20", BM_ListPage)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)
        ->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("ListPage/20+count", BM_ListPage)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)
        ->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("ListFirstPage/unfiltered", BM_ListFirstPageUnfiltered)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    // Runs on the calling thread: its CPU time is the measure.
    benchmark::RegisterBenchmark("FormOpen/100variations", BM_FormOpen100Variations)->Unit(benchmark::kMillisecond)
        ->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("FormDialogOpen/100variations", BM_FormDialogOpen100Variations)->Arg(0)->Arg(1)
        ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("ExactSubSku", BM_ExactSubSku)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaleStockDecrease/20lines", BM_SaleStockDecrease20Lines)->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (download)
        fullDownloadFromSandbox(20000);
    return 0;
}
