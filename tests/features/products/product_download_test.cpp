#include "core/database/core_dao_providers.h"
#include "features/products/products_test_support.h"
#include "core/http/api_client.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/time_bounds.h"

#include <QElapsedTimer>

using namespace producttest;

namespace {

class DownloadTest : public CatalogueSandboxTest
{
};

TEST_F(DownloadTest, FullDownloadStoresEveryLocationsCatalogue)
{
    await(repository().forceFullProductSync());
    // Business 1 has four products; two of them are offered at both locations.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations")), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM product_locations")), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key = 'initial_product_sync_done_v1'")), 1);

    const auto product = await(repository().getProductDetailsById(1));
    ASSERT_TRUE(product);
    EXPECT_EQ(product->name, QStringLiteral("Espresso Beans 1kg"));
    EXPECT_DOUBLE_EQ(product->totalQuantityForLocation(1), 40.0);
    EXPECT_DOUBLE_EQ(product->totalQuantityForLocation(2), 12.0);
    EXPECT_EQ(product->firstVariation()->sellPriceIncTax, QStringLiteral("16.0500"));
    EXPECT_EQ(product->syncStatus, SyncStatus::success);

    // Downloading again keeps every local id.
    const qint64 before = scalar(QStringLiteral("SELECT SUM(local_id) FROM variations"));
    await(repository().forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(local_id) FROM variations")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 8);
}

// A user of one location sees that location's stock, also of a product the
// server offers at both.
TEST_F(DownloadTest, AUserOfOneLocationSeesThatLocationsStockOnly)
{
    locations_ = {location(1)};
    await(repository().forceFullProductSync());
    const auto product = await(repository().getProductDetailsById(1));
    ASSERT_TRUE(product);
    EXPECT_DOUBLE_EQ(product->totalQuantity(), 40.0);
    for (const VariationLocationDetail& d : product->firstVariation()->variationLocationDetails)
        EXPECT_EQ(d.locationId, 1);
    const auto listed = await(repository().getProductsDetailsByIds({1}));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_DOUBLE_EQ(listed.first().totalQuantity(), 40.0);
}

TEST_F(DownloadTest, AFailingLocationKeepsTheStoredCatalogue)
{
    await(repository().forceFullProductSync());
    server_->database().exec("DELETE FROM products WHERE id = 3");
    // Twice: a failed page is asked for once more.
    server_->addFault(sandbox::FaultRule::fail(500, 2, "/new_product"));
    const QString failure = failureOf(repository().forceFullProductSync());
    EXPECT_TRUE(failure.contains(QStringLiteral("stored catalogue was kept"))) << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE server_id = 3")), 1);
    // Without the fault the product the server dropped goes too.
    await(repository().forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE server_id = 3")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 3);
}

TEST_F(DownloadTest, OfflineDoesNothing)
{
    context_.online = [] { return false; };
    await(repository().forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 0);
    EXPECT_FALSE(await(repository().pullProductChanges()).has_value());
}

TEST_F(DownloadTest, PagesOfAThousand)
{
    sandbox::generateProductCatalogue(server_->database(), 1, 1000 - 4, {1});
    locations_ = {location(1)};
    await(repository().forceFullProductSync());
    // 4 seeded products at location 1 plus the generated ones: one full page,
    // which the paging meta names as the last.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 1000);
    EXPECT_EQ(server_->stats().requestCount("/new_product"), 1);
}

// A server that answers its first page whatever page is asked for: the
// download stops at the repeat, says why, and keeps the stored catalogue
// (storing a part would remove the rest).
TEST_F(DownloadTest, AServerThatDoesNotPageStopsAtTheRepeatAndKeepsTheCatalogue)
{
    sandbox::generateProductCatalogue(server_->database(), 1, 1500 - 4, {1});
    locations_ = {location(1)};
    await(repository().forceFullProductSync());
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 1500);

    server_->addFault(sandbox::FaultRule::ignorePage(-1, "/new_product"));
    const int before = server_->stats().requestCount("/new_product");
    const QString failure = failureOf(repository().forceFullProductSync());
    EXPECT_EQ(server_->stats().requestCount("/new_product") - before, 2) << "page 2 repeated page 1";
    EXPECT_TRUE(failure.contains(QStringLiteral("it does not page")) && failure.contains(QStringLiteral("1000 of 1500")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("stored catalogue was kept"))) << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 1500);
}

TEST_F(DownloadTest, TheDownloadStopsAtItsBoundOfPages)
{
    // Four products at location 1, one a page: the bound comes first.
    context_.cataloguePageSize = 1;
    context_.maxCataloguePages = 2;
    locations_ = {location(1)};
    const QString failure = failureOf(repository().forceFullProductSync());
    EXPECT_TRUE(failure.contains(QStringLiteral("bound of 2 pages"))) << failure.toStdString();
    EXPECT_EQ(server_->stats().requestCount("/new_product"), 2);
    // The pages that arrived are stored, but the download is not taken for whole.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key = 'initial_product_sync_done_v1'")), 0);
}

// Each page is stored as it arrives, so a large catalogue is never held
// whole; what the server no longer has goes only once every page arrived.
TEST_F(DownloadTest, PagesAreStoredAsTheyArriveAndACutDownloadRemovesNothing)
{
    context_.cataloguePageSize = 1;
    locations_ = {location(1)};
    await(repository().forceFullProductSync());
    const qint64 stored = scalar(QStringLiteral("SELECT COUNT(*) FROM products_table"));
    ASSERT_EQ(stored, 4);
    server_->database().exec("UPDATE products SET name = 'Renamed'");
    server_->database().exec("DELETE FROM products WHERE id = (SELECT MAX(id) FROM products WHERE business_id = 1)");

    // Page 2 repeats page 1: the download stops there, cut short.
    server_->addFault(sandbox::FaultRule::ignorePage(2, "/new_product"));
    const QString failure = failureOf(repository().forceFullProductSync());
    EXPECT_TRUE(failure.contains(QStringLiteral("it does not page"))) << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE name = 'Renamed'")), 1)
        << "the page that arrived is stored";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), stored) << "a cut download removes nothing";

    await(repository().forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), stored - 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE name <> 'Renamed'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations WHERE product_local_id NOT IN (SELECT local_id "
                                    "FROM products_table)")),
              0);
}

// One record the client cannot read is left out and named; the rest of its
// page is stored, in the full download and in the changes alike, and the
// copy stored before stays. A warranty of a duration type the client does not
// know is no such record.
TEST_F(DownloadTest, AnUnreadableProductIsLeftOutAndNamedAndTheRestIsStored)
{
    await(repository().forceFullProductSync());
    server_->database().exec("UPDATE products SET name = 'Renamed' WHERE id IN (1, 2, 3)");
    server_->database().exec("CREATE TABLE IF NOT EXISTS product_answer_overrides (product_id INTEGER PRIMARY KEY, "
                             "fields TEXT NOT NULL)");
    server_->database().exec("INSERT INTO product_answer_overrides (product_id, fields) VALUES (2, '{\"enableStock\": 1}')");
    server_->database().exec("INSERT INTO product_answer_overrides (product_id, fields) VALUES (1, '{\"warranty\": {\"name\": "
                             "\"Shop\", \"duration\": 2, \"durationType\": \"weeks\"}}')");
    const QStringList skipped = await(repository().forceFullProductSync());
    ASSERT_EQ(skipped.size(), 1) << skipped.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(skipped.first().startsWith(QStringLiteral("product 2 '"))) << skipped.first().toStdString();
    EXPECT_TRUE(skipped.first().contains(QStringLiteral("enableStock"))) << skipped.first().toStdString();
    EXPECT_EQ(await(repository().getProductDetailsById(1))->name, QStringLiteral("Renamed"));
    EXPECT_EQ(await(repository().getProductDetailsById(3))->name, QStringLiteral("Renamed"));
    const auto kept = await(repository().getProductDetailsById(2));
    ASSERT_TRUE(kept) << "the unreadable product keeps its stored copy";
    EXPECT_NE(kept->name, QStringLiteral("Renamed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations WHERE product_server_id = 2")),
              serverScalar("SELECT COUNT(*) FROM variations WHERE product_id = 2"));

    // The changes since the last download: product 2 is named again, product 1 stored.
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"),
                                            QDateTime::currentMSecsSinceEpoch()));
    server_->database().exec("UPDATE products SET name = 'Espresso Beans 2kg', updated_at = ? WHERE id IN (1, 2)",
                             {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()});
    QStringList changedSkipped;
    EXPECT_TRUE(await(repository().syncProductChanges(std::nullopt, &changedSkipped)));
    ASSERT_EQ(changedSkipped.size(), 1);
    EXPECT_TRUE(changedSkipped.first().startsWith(QStringLiteral("product 2 '"))) << changedSkipped.first().toStdString();
    EXPECT_EQ(await(repository().getProductDetailsById(1))->name, QStringLiteral("Espresso Beans 2kg"));
}

TEST_F(DownloadTest, IncrementalPullStoresChangesSinceTheLastTime)
{
    await(repository().forceFullProductSync());
    EXPECT_FALSE(await(repository().pullProductChanges()).has_value()); // no timestamp yet
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"), now));
    EXPECT_EQ(await(repository().pullProductChanges()), 0);

    server_->database().exec("UPDATE products SET name = 'Espresso Beans 2kg', updated_at = ? WHERE id = 1",
                             {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()});
    EXPECT_EQ(await(repository().pullProductChanges()), 2); // offered at both locations
    EXPECT_EQ(await(repository().getProductDetailsById(1))->name, QStringLiteral("Espresso Beans 2kg"));
    EXPECT_GE(*await(db().appSettingsDao().getIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"))), now);

    server_->addFault(sandbox::FaultRule::fail(500, 1, "/products-updated-since"));
    EXPECT_FALSE(await(repository().syncProductChanges()));
}

// The change pull reads page after page, starts where the newest change it
// was told of ends, and leaves a change of most of the catalogue to the
// whole download.
TEST_F(DownloadTest, TheChangePullIsPagedAndStartsAfterTheNewestChangeReported)
{
    locations_ = {location(1)};
    context_.cataloguePageSize = 1;
    rebuild();
    await(repository().forceFullProductSync());
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"),
                                            QDateTime::currentMSecsSinceEpoch()));
    const std::string path = "/products-updated-since";
    // A few seconds ago: the server is asked by whole seconds.
    const std::string changed = QDateTime::currentDateTimeUtc().addSecs(-3).toString(Qt::ISODateWithMs).toStdString();
    server_->database().exec("UPDATE products SET name = name || ' 2', updated_at = ? WHERE id IN (1, 2)", {changed});
    EXPECT_EQ(await(repository().pullProductChanges()), 2);
    EXPECT_EQ(server_->stats().requestCount(path), 2) << "one page of one product each";
    EXPECT_EQ(await(repository().getProductDetailsById(2))->name, QStringLiteral("Harbour T-Shirt 2"));
    EXPECT_EQ(await(repository().pullProductChanges()), 0) << "the changes already pulled are not asked for again";

    const std::string later = QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::ISODateWithMs).toStdString();
    server_->database().exec("UPDATE products SET updated_at = ? WHERE id IN (1, 2, 3)", {later});
    EXPECT_FALSE(await(repository().pullProductChanges()).has_value()) << "three of four products: the whole download's job";
}

// The product service on a client of its own that waits one second for an
// answer, so that a slow one shows soon; the fixture's sign-in and set-up go
// through the usual client (under load they can take longer than that).
// An answer the test wants slow is held until the test lets it go: however
// loaded the machine, a held answer is never in time.
class SlowAnswerTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        ApiClientOptions options; // the server's address is read at each request
        options.receiveTimeout = std::chrono::milliseconds(timeBoundMs(1000));
        client_ = buildApiClient(container(), std::move(options));
        slow_ = std::make_unique<ProductService>(*client_);
    }
    void TearDown() override
    {
        slow_.reset();
        client_.reset();
        DownloadTest::TearDown();
    }
    // The next `count` answers of `path` wait until released (or the server stops).
    void hold(const std::string& path, int count) { server_->addFault(sandbox::FaultRule::delay(600'000, path, count)); }
    // Lets the held answers go and waits until the server has given `answered` in all.
    bool releaseUntil(const std::string& path, int answered)
    {
        server_->faults().interrupt();
        const bool done = waitUntil([&] { return server_->stats().requestCount(path) == answered; }, timeBoundMs(10'000));
        server_->faults().resetInterrupt();
        return done;
    }
    ProductService& slowService() { return *slow_; }

    std::unique_ptr<ApiClient> client_;
    std::unique_ptr<ProductService> slow_;
};

// The changes of a large catalogue can take the server longer than the usual
// wait: one slow answer is asked for again with a longer one, and only an
// answer that never comes is a failure (after which the whole catalogue is
// downloaded instead).
TEST_F(SlowAnswerTest, ASlowChangesAnswerIsAskedForAgainWithALongerWait)
{
    const std::string path = "/products-updated-since";
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-60);
    server_->database().exec("UPDATE products SET updated_at = ? WHERE id = 1",
                             {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()});

    // The first answer is held: the one that comes is the second request's.
    hold(path, 1);
    const auto changed = await(slowService().getUpdatedProductsSince(since, 1));
    ASSERT_TRUE(changed.has_value()) << "the second, longer wait got the answer";
    EXPECT_EQ(changed->records.size(), 1);
    EXPECT_EQ(server_->stats().requestCount(path), 1) << "the first is still held";
    // The server counts a request once it has answered it, also one given up on.
    EXPECT_TRUE(releaseUntil(path, 2));

    // Both answers held: the longer wait runs out too, and there is no third.
    hold(path, 2);
    EXPECT_FALSE(await(slowService().getUpdatedProductsSince(since, 1)).has_value());
    EXPECT_TRUE(releaseUntil(path, 4)) << "asked twice";

    server_->addFault(sandbox::FaultRule::fail(500, 1, path));
    EXPECT_FALSE(await(slowService().getUpdatedProductsSince(since, 1)).has_value());
    EXPECT_EQ(server_->stats().requestCount(path), 5) << "never a third time, and a refusal is not asked again";
}

// A catalogue page that does not come in time is asked for once more and the
// download goes on, instead of failing the location (which the sync then
// downloads again whole); a page that fails twice fails it, with no third try.
TEST_F(SlowAnswerTest, ASlowCataloguePageIsAskedForAgainAndTheDownloadGoesOn)
{
    const std::string path = "/new_product";
    context_.cataloguePageSize = 2; // location 1's four products: two pages
    locations_ = {location(1)};
    ProductRepository slowRepository(slowService(), db(), gate_, context_);

    hold(path, 1);
    await(slowRepository.forceFullProductSync());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 4);
    EXPECT_TRUE(releaseUntil(path, 3)) << "page 1 twice, then page 2";

    hold(path, 2);
    const QString failure = failureOf(slowRepository.forceFullProductSync());
    EXPECT_TRUE(failure.contains(QStringLiteral("Failed to fetch first page for location 1"))) << failure.toStdString();
    EXPECT_TRUE(releaseUntil(path, 5)) << "page 1 asked twice, never a third time";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 4) << "the stored catalogue was kept";
}

TEST_F(DownloadTest, TwoDownloadsNeverOverlap)
{
    // Each catalogue page takes 150 ms: two downloads of two locations take
    // four pages' time only when the second waits for the first.
    server_->addFault(sandbox::FaultRule::delay(150, "/new_product", -1));
    QElapsedTimer timer;
    timer.start();
    bool busyWhileFirstRuns = false;
    auto both = [&]() -> QCoro::Task<void> {
        auto first = repository().forceFullProductSync();
        busyWhileFirstRuns = gate_.busy();
        auto second = repository().forceFullProductSync();
        co_await first;
        co_await second;
    };
    await(both());
    EXPECT_TRUE(busyWhileFirstRuns);
    EXPECT_GE(timer.elapsed(), 580);
    EXPECT_FALSE(gate_.busy());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 4);
}

// The gate goes with its container while a second download still waits for
// it (the program's end, or a test's): that download fails at once instead
// of reading, and then marking, the gate that has gone.
TEST(ProductDownloadGateEnd, AWaitingDownloadFailsWhenTheGateGoes)
{
    auto gate = std::make_unique<ProductDownloadGate>();
    awaitTask(gate->acquire());
    bool ended = false;
    bool failed = false;
    auto waiter = [](ProductDownloadGate* g, bool* ended, bool* failed) -> QCoro::Task<void> {
        try {
            co_await g->acquire();
        } catch (const std::exception&) {
            *failed = true;
        }
        *ended = true;
    };
    QCoro::Task<void> waiting = waiter(gate.get(), &ended, &failed);
    runDueEvents();
    EXPECT_FALSE(ended) << "the gate is held";
    gate.reset();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(failed);
}
} // namespace
