/*
 * Checks how a data refresh picks between full and changes-only downloads, what it reports on
 * failure, and how the paged download of recent sales moves its date window. The fixture registers
 * fake parts that write their names to calls_, so a test reads the order and depth of a refresh
 * from that list. Time comes from now_, which the refresher asks through a lambda, and the outcome
 * is read back from the stored settings. The sales tests add page and storage hooks to recent_,
 * which have to be set before the download is registered.
 */
#include "core/sync/full_data_refresher.h"
#include "core/utils/app_exception.h"
#include "sync_test_support.h"

#include <QJsonArray>

namespace {

// Base for the refresh tests, with a products part and a customers part whose behaviour is
// switched by the flags below. The parts capture this and read the flags when they run, so a test
// can change them between two refreshes.
class FullDataRefresherTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        // With UTC as the business's zone, the hour given to setNow is also the hour that is
        // compared with business hours.
        registry_.engine.businessTimeZone = [](Ref&) { return std::optional<QString>(QStringLiteral("UTC")); };
        // Registered out of their order: the refresh runs them by it.
        FullRefreshPart customers;
        customers.name = QStringLiteral("Customer");
        // Higher than the 1 of products, though registered first; calls_ shows products first only
        // if the refresh sorts by this number.
        customers.order = 3;
        customers.essential = QStringLiteral("customers");
        customers.full = [this](Ref&, FullRefreshRun&) -> QCoro::Task<void> {
            calls_ << QStringLiteral("customersFull");
            if (customersFail_)
                throw AppException(QStringLiteral("customers down"));
            co_return;
        };
        customers.incremental = [this](Ref&, FullRefreshRun&) -> QCoro::Task<bool> {
            calls_ << QStringLiteral("customersIncremental");
            if (customersFail_)
                throw AppException(QStringLiteral("customers down"));
            // True means the changes were enough. The products part can answer false, which makes
            // the refresh run its full download as well.
            co_return true;
        };
        registry_.addFullRefreshPart(customers);
        FullRefreshPart products;
        products.name = QStringLiteral("Product");
        products.order = 1;
        products.essential = QStringLiteral("products");
        products.catalogue = true;
        products.incremental = [this](Ref&, FullRefreshRun&) -> QCoro::Task<bool> {
            calls_ << QStringLiteral("productsIncremental");
            co_return incrementalAnswer_;
        };
        products.full = [this](Ref&, FullRefreshRun& run) -> QCoro::Task<void> {
            calls_ << QStringLiteral("productsFull");
            // Keeps the list of unsent operations as the part sees it during the run. It is filled
            // only by a full product download, so a test that reads keep_ needs a refresh that
            // goes full.
            keep_ = co_await run.readUnsent();
            run.skippedRecords += skipped_;
            if (productsFail_)
                throw AppException(QStringLiteral("products down"));
        };
        registry_.addFullRefreshPart(products);
        // The recent sales, whose full download a full catalogue renews.
        recent_.key = QStringLiteral("sync_step_caching_sells");
        recent_.pct = 0.94;
        recent_.noun = QStringLiteral("sells");
        recent_.title = QStringLiteral("the recent sales");
        recent_.cachedUntilKey = QStringLiteral("recent_sells_cached_until");
        recent_.fullCacheAtKey = QStringLiteral("recent_sells_full_cache_at");
    }

    // 2024-03-10 at `hour`:00 UTC (the business's zone is UTC).
    void setNow(int daysAfter, int hour)
    {
        // Days count from 2024-03-10, so setNow(3, 21) is 2024-03-13 at 21:00.
        now_ = QDateTime(QDate(2024, 3, 10).addDays(daysAfter), QTime(hour, 0), Qt::UTC);
    }
    // Uses the same starting day as setNow: with the default now_ at noon, ms(0, 11) lies one hour
    // back.
    qint64 ms(int days, int hour) { return QDateTime(QDate(2024, 3, 10).addDays(days), QTime(hour, 0), Qt::UTC).toMSecsSinceEpoch(); }

    FullDataRefresher& refresher() { return container_.read(refresherProvider_); }
    std::optional<qint64> setting(const QString& key) { return QCoro::waitFor(settings().getIntValue(key)); }

    QDateTime now_ = QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);
    QStringList calls_;
    bool incrementalAnswer_ = true;
    bool productsFail_ = false;
    bool customersFail_ = false;
    UnsentOperations keep_;
    QStringList skipped_;
    RecentRecordsDownload recent_;
    // The clock lambda reads now_ at each call, so setNow also takes effect on a refresher that
    // already exists.
    const Provider<FullDataRefresher> refresherProvider_{QStringLiteral("testRefresher"), [this](Ref& ref) {
        return std::make_unique<FullDataRefresher>(ref, [this] { return now_; });
    }};
};

// The cases differ in age and hour. Three days are not enough for a full download at midday but
// are at 21:00 and 06:00, while seven days are enough at midday too.
TEST_F(FullDataRefresherTest, DepthFollowsTheAgeOfTheLastFullDownloadAndBusinessHours)
{
    struct Case {
        const char* name;
        std::optional<qint64> lastFull;
        int nowDays;
        int nowHour;
        bool full;
    };
    // The last case is the edge: from noon on day 0 to noon on day 7 is exactly 7 days, which
    // already counts as old enough.
    const Case cases[] = {
        {"never downloaded", std::nullopt, 0, 12, true},
        {"an hour ago", ms(0, 11), 0, 12, false},
        {"3 days ago, midday", ms(0, 12), 3, 12, false},
        {"3 days ago, evening", ms(0, 12), 3, 21, true},
        {"3 days ago, early morning", ms(0, 12), 3, 6, true},
        {"exactly 7 days ago, midday", ms(0, 12), 7, 12, true},
    };
    // Must come before the first refresh, since the registry is built on first use.
    registry_.addRecentRecordsDownload(recent_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        // A full refresh in an earlier case has written this key, so the case without a last
        // download has to delete it.
        if (c.lastFull)
            QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, *c.lastFull));
        else
            QCoro::waitFor(settings().deleteValue(FullDataRefresher::kLastFullDownloadKey));
        setNow(c.nowDays, c.nowHour);
        // Set anew for each case, so a missing value after the refresh can only mean that the
        // refresh removed it.
        QCoro::waitFor(settings().setDateTimeValue(recent_.fullCacheAtKey, now_));
        EXPECT_TRUE(QCoro::waitFor(refresher().refreshAllData()).ok);
        // A full product download asks for a full sales download, which
        // renews the synced sales; nothing clears them beforehand.
        EXPECT_EQ(QCoro::waitFor(settings().getDateTimeValue(recent_.fullCacheAtKey)).has_value(),
                  !c.full);
        if (c.full) {
            EXPECT_EQ(calls_, (QStringList{QStringLiteral("productsFull"),
                                           QStringLiteral("customersFull")}));
            // A full run stamps both keys with the current time; the changes-only branch must
            // leave the old download time alone.
            EXPECT_EQ(setting(FullDataRefresher::kLastFullDownloadKey), now_.toMSecsSinceEpoch());
            EXPECT_EQ(setting(FullDataRefresher::kLastFullProductSyncKey), now_.toMSecsSinceEpoch());
        } else {
            EXPECT_EQ(calls_, (QStringList{QStringLiteral("productsIncremental"), QStringLiteral("customersIncremental")}));
            EXPECT_EQ(setting(FullDataRefresher::kLastFullDownloadKey), c.lastFull);
        }
    }
}

// One hour of age at noon calls for a changes-only refresh. The products part then answers false
// and is run again in full, while customers stay incremental.
TEST_F(FullDataRefresherTest, AnIncrementalProductSyncThatCannotCatchUpFallsBackToAFullOne)
{
    QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, ms(0, 11)));
    incrementalAnswer_ = false;
    EXPECT_TRUE(QCoro::waitFor(refresher().refreshAllData()).ok);
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("productsIncremental"),
                                   QStringLiteral("productsFull"), QStringLiteral("customersIncremental")}));
    // The two stamps part here: the products were fully synced just now, but the refresh as a
    // whole was not a full download, so its older time stays.
    EXPECT_EQ(setting(FullDataRefresher::kLastFullProductSyncKey), now_.toMSecsSinceEpoch());
    EXPECT_EQ(setting(FullDataRefresher::kLastFullDownloadKey), ms(0, 11)) << "changes-only refresh";
}

TEST_F(FullDataRefresherTest, FailuresOfProductsOrCustomersKeepTheFullDownloadDue)
{
    // Nothing has been downloaded yet, so the refresh goes full. That matters because this flag
    // makes only the full product download throw.
    productsFail_ = true;
    FullRefreshOutcome outcome = QCoro::waitFor(refresher().refreshAllData());
    EXPECT_TRUE(outcome.ok) << "customers went through";
    EXPECT_EQ(outcome.failures, QStringList{QStringLiteral("products down")}) << "the part that failed is told";
    EXPECT_EQ(outcome.failureText(), QStringLiteral("products down"));
    // Without a stored time the next refresh is full again, so the part that failed gets another
    // try.
    EXPECT_EQ(setting(FullDataRefresher::kLastFullDownloadKey), std::nullopt);
    customersFail_ = true;
    outcome = QCoro::waitFor(refresher().refreshAllData());
    // One working part was enough for ok above; with both down the refresh fails, and the text
    // joins the two messages in the order the parts ran.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failureText(), QStringLiteral("Full data refresh failed for both products and customers. (products "
                                                    "down; customers down)"));
    EXPECT_EQ(setting(FullDataRefresher::kLastFullDownloadKey), std::nullopt);
    productsFail_ = customersFail_ = false;
    // A record that was left out is no failure: ok stays true and the failure text empty, and the
    // record is only listed.
    skipped_ = QStringList{QStringLiteral("product 12 'Tea'")};
    outcome = QCoro::waitFor(refresher().refreshAllData());
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.failureText().isEmpty());
    EXPECT_EQ(outcome.skippedRecords, skipped_) << "records left out are part of the answer";
}

// Covers four states: sale 5 keeps the status it was queued with, product 7 has failed, sale 6 is
// completed and sale 8 is being sent. All but the completed one still hold a change that a full
// download must not overwrite.
TEST_F(FullDataRefresherTest, ClearingKeepsEveryRowWhoseChangeIsStillQueued)
{
    const qint64 pendingSale = queue(QStringLiteral("Sell"), 5);
    const qint64 failedProduct = queue(QStringLiteral("Product"), 7);
    setStatus(failedProduct, QueuedOperation::kStatusFailed);
    const qint64 sentSale = queue(QStringLiteral("Sell"), 6);
    setStatus(sentSale, QueuedOperation::kStatusCompleted);
    const qint64 sendingSale = queue(QStringLiteral("Sell"), 8);
    setStatus(sendingSale, QueuedOperation::kStatusProcessing);
    Q_UNUSED(pendingSale);
    EXPECT_TRUE(QCoro::waitFor(refresher().refreshAllData()).ok);
    EXPECT_TRUE(keep_.contains(QStringLiteral("Sell"), 5));
    EXPECT_TRUE(keep_.contains(QStringLiteral("Sell"), 8));
    EXPECT_TRUE(keep_.contains(QStringLiteral("Product"), 7));
    // Id 5 is queued as a sale only.
    EXPECT_FALSE(keep_.contains(QStringLiteral("Product"), 5)) << "the entity type is part of the key";
    // Without this check the loop below would also pass on an empty queue.
    EXPECT_FALSE(allRows().isEmpty());
    for (const auto& op : allRows())
        EXPECT_NE(op.status, QueuedOperation::kStatusCompleted) << "completed operations are cleaned up first";
}

// Adds a fake sales server to the refresh fixture. requests_ records what was asked for, stored_
// counts sales saved page by page, and replacements_ counts those handed over in one batch.
class RecentSellsTest : public FullDataRefresherTest
{
protected:
    void SetUp() override
    {
        FullDataRefresherTest::SetUp();
        recent_.fetchPage = [this](Ref&, QString start, QString end, int page, int perPage) -> QCoro::Task<QJsonObject> {
            // Noted before the possible failure, so a page that throws still counts as a request.
            // An entry looks like "2024-02-09..2024-03-10 p1/500".
            requests_ << QStringLiteral("%1..%2 p%3/%4").arg(start, end).arg(page).arg(perPage);
            if (page == failOnPage_)
                throw AppException(QStringLiteral("timeout"));
            co_return pageAnswer_(page);
        };
        recent_.store = [this](Ref&, QJsonArray sells) -> QCoro::Task<void> {
            stored_ += int(sells.size());
            co_return;
        };
    }
    // The download as registered now (the registry is built on first use).
    void cache()
    {
        // Registers once however often cache() runs. Hooks on recent_ therefore have to be set
        // before the first call, while pageAnswer_ and failOnPage_ can change at any time.
        if (!registered_) {
            registry_.addRecentRecordsDownload(recent_);
            registered_ = true;
        }
        QCoro::waitFor(refresher().cacheRecentRecords());
    }
    bool registered_ = false;
    // The hook of a full download that replaces the synced copies.
    void watchReplacements()
    {
        // With this hook a full download collects its pages and hands them over together. Without
        // it, even a full download goes through store page by page.
        recent_.replaceSynced = [this](Ref&, QJsonArray sells) -> QCoro::Task<void> {
            replacements_ << int(sells.size());
            co_return;
        };
    }
    QList<int> replacements_;
    std::optional<QDateTime> dateSetting(const QString& key) { return QCoro::waitFor(settings().getDateTimeValue(key)); }

    QStringList requests_;
    int stored_ = 0;
    // Pages start at 1, so 0 means that no page fails.
    int failOnPage_ = 0;
    // One sale and no meta, which the download takes as a single page.
    std::function<QJsonObject(int)> pageAnswer_ = [](int) {
        return QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}}}};
    };
};

TEST_F(RecentSellsTest, WindowStartsThirtyDaysBackFirstThenOneDayBeforeTheLastCache)
{
    setNow(0, 12);
    cache();
    // Thirty days back from 10 March 2024 is 9 February, as that February has 29 days.
    EXPECT_EQ(requests_, QStringList{QStringLiteral("2024-02-09..2024-03-10 p1/500")}) << "no meta: one page only";
    ASSERT_TRUE(dateSetting(recent_.fullCacheAtKey).has_value());

    requests_.clear();
    setNow(2, 12);
    cache();
    // The last cache was on 10 March; the window starts one day earlier, so the two ranges
    // overlap.
    EXPECT_EQ(requests_, QStringList{QStringLiteral("2024-03-09..2024-03-12 p1/500")});
}

TEST_F(RecentSellsTest, FollowsLastPageAndMovesTheWindowOnlyWhenEveryPageWasStored)
{
    // Three pages of two sales each, so stored_ grows by 2 for each page that arrives.
    pageAnswer_ = [](int) {
        return QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{}, QJsonObject{}}},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("last_page"), 3}}}};
    };
    failOnPage_ = 3;
    cache();
    EXPECT_EQ(requests_.size(), 3);
    // Pages 1 and 2 were stored before page 3 failed. The window must not move, or the sales of
    // page 3 would be passed over next time.
    EXPECT_EQ(stored_, 4);
    EXPECT_FALSE(dateSetting(recent_.cachedUntilKey).has_value());
    failOnPage_ = 0;
    cache();
    // The retry starts again at page 1 and stores all six sales: 4 + 6 = 10.
    EXPECT_EQ(stored_, 10);
    EXPECT_TRUE(dateSetting(recent_.cachedUntilKey).has_value());
}

TEST_F(RecentSellsTest, AFullDownloadReplacesTheCopiesOnlyOnceEveryPageArrived)
{
    // Called before the first cache(), since the hook has to be part of the registered download.
    watchReplacements();
    pageAnswer_ = [](int page) {
        return QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), page}}}},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("last_page"), 3}}}};
    };
    failOnPage_ = 3;
    cache();
    EXPECT_TRUE(replacements_.isEmpty()) << "a cut-short full download must drop nothing";
    EXPECT_EQ(stored_, 0) << "nor store half of it page by page";
    EXPECT_FALSE(dateSetting(recent_.fullCacheAtKey).has_value());

    failOnPage_ = 0;
    cache();
    EXPECT_EQ(replacements_, QList<int>{3}) << "one replacement with all three pages";
    // With the hook set, the sales of a full download reach replaceSynced alone and never store.
    EXPECT_EQ(stored_, 0);
    ASSERT_TRUE(dateSetting(recent_.fullCacheAtKey).has_value());

    // The next one is recent: its pages are stored as they come, nothing dropped.
    setNow(1, 12);
    cache();
    EXPECT_EQ(replacements_, QList<int>{3});
    // Three pages with one sale each went through store, and the list of replacements did not
    // grow.
    EXPECT_EQ(stored_, 3);

    // A full product download makes the next sales download full again.
    QCoro::waitFor(refresher().requestFullRecentDownloads());
    cache();
    EXPECT_EQ(replacements_, (QList<int>{3, 3}));
}

// A server that answers its first page whatever page is asked for, while its
// meta promises fifty: asked twice, not fifty times, and the window stays.
TEST_F(RecentSellsTest, AServerThatRepeatsItsPagesIsNotAskedOnAndTheWindowStays)
{
    pageAnswer_ = [](int) {
        return QJsonObject{{QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}},
                                                               QJsonObject{{QStringLiteral("id"), 2}}}},
                           {QStringLiteral("meta"),
                            QJsonObject{{QStringLiteral("current_page"), 1}, {QStringLiteral("last_page"), 50}}}};
    };
    cache();
    // The second request is needed to notice the repetition; its two sales are not stored again.
    EXPECT_EQ(requests_.size(), 2);
    EXPECT_EQ(stored_, 2) << "each sale once";
    // Since the promised pages never came, the download counts as incomplete and the next run asks
    // for the same start date.
    EXPECT_FALSE(dateSetting(recent_.cachedUntilKey).has_value());
}

// Uses TEST without a fixture, as the helpers are static and need neither container nor server.
TEST(FullDataRefresherHelpers, BusinessHoursAndNumberReading)
{
    const auto at = [](int h, int m) { return QDateTime(QDate(2024, 1, 1), QTime(h, m)); };
    // The four times mark the edges: 07:00 already belongs to business hours and 20:00 no longer
    // does.
    EXPECT_TRUE(FullDataRefresher::outsideBusinessHours(at(6, 59)));
    EXPECT_FALSE(FullDataRefresher::outsideBusinessHours(at(7, 0)));
    EXPECT_FALSE(FullDataRefresher::outsideBusinessHours(at(19, 59)));
    EXPECT_TRUE(FullDataRefresher::outsideBusinessHours(at(20, 0)));
    EXPECT_DOUBLE_EQ(FullDataRefresher::parseApiDouble(QJsonValue(12.5)), 12.5);
    EXPECT_DOUBLE_EQ(FullDataRefresher::parseApiDouble(QJsonValue(QStringLiteral("7.25"))), 7.25);
    // Text that is not a number and a JSON null both read as 0.0 instead of raising an error.
    EXPECT_DOUBLE_EQ(FullDataRefresher::parseApiDouble(QJsonValue(QStringLiteral("n/a"))), 0.0);
    EXPECT_DOUBLE_EQ(FullDataRefresher::parseApiDouble(QJsonValue()), 0.0);
}

} // namespace
