// The purchases lists' offline copy (wf_purchases) and the repository in
// front of it: the query's filters, words, sort and paging; the refresh's
// since-mark and page limit; the transient fallback of a page.

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/http/api_error.h"
#include "core/utils/app_exception.h"
#include "features/purchases/list/database/purchase_offline_store.h"
#include "features/purchases/list/repositories/purchase_list_repository.h"
#include "features/schema/app_schema.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each row gets location 1, contact 4 and status received, so the location and supplier filters
// below match all rows or none. The date is a text with the time in it.
QJsonObject row(qint64 id, const QString& type, const QString& date, const QString& ref, double total,
                const QString& payment = QStringLiteral("paid"), const QString& supplier = QStringLiteral("Fresh Supplies"))
{
    return QJsonObject{{QStringLiteral("id"), id},           {QStringLiteral("type"), type},
                       {QStringLiteral("transaction_date"), date}, {QStringLiteral("ref_no"), ref},
                       {QStringLiteral("location_id"), 1},   {QStringLiteral("contact_id"), 4},
                       {QStringLiteral("status"), QStringLiteral("received")}, {QStringLiteral("payment_status"), payment},
                       {QStringLiteral("final_total"), total}, {QStringLiteral("payment_due"), 0.0},
                       {QStringLiteral("supplier"), supplier}, {QStringLiteral("location_name"), QStringLiteral("Harbour Store")},
                       {QStringLiteral("added_by"), QStringLiteral("Admin User")}};
}

// Keeps the order of the page, so comparing these lists checks the sort as well as the selection.
QList<qint64> ids(const PurchaseOfflinePage& page)
{
    QList<qint64> out;
    for (const QJsonObject& r : page.rows)
        out << r.value(QStringLiteral("id")).toInteger();
    return out;
}

class PurchaseOfflineCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        // If this fails, the test body does not run, so no test goes on without a database.
        ASSERT_TRUE(dir_.isValid());
        // A real SQLite file in a new directory for each test, so no rows or settings carry over
        // from one test to the next.
        db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("copy.sqlite")));
        store_ = std::make_unique<PurchaseOfflineStore>(*db_);
    }
    // Waits for the query to finish, so that the tests can use its result directly.
    PurchaseOfflinePage query(const QJsonObject& filters, int page = 1, int per = 25, const QString& list = QStringLiteral("purchase"))
    {
        return awaitTask(store_->query(list, filters, page, per));
    }
    // Members are destroyed in reverse order: the store first, then the database it refers to, and
    // last the directory with the file. Moving dir_ below db_ would delete the directory while the
    // database is still open.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<PurchaseOfflineStore> store_;
};

TEST_F(PurchaseOfflineCopyTest, QueryFiltersWordsSortAndPaging)
{
    // i / 2 drops the remainder, so rows 2 and 3 share 2025-01-02 while row 1 is alone on
    // 2025-01-01. Every third row is due (40 of them), odd rows are from Fresh Supplies GmbH and
    // even ones from Brandt Catering (60 each).
    QList<QJsonObject> rows;
    // 120 purchases, a day apart; ties on the date fall to the higher id.
    for (int i = 1; i <= 120; ++i)
        rows << row(i, QStringLiteral("purchase"), QDate(2025, 1, 1).addDays(i / 2).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                    QStringLiteral("PO-%1").arg(i), i, i % 3 == 0 ? QStringLiteral("due") : QStringLiteral("paid"),
                    i % 2 ? QStringLiteral("Fresh Supplies GmbH") : QStringLiteral("Brandt Catering"));
    // A row of the other list. If the type were not filtered, the count below would be 121 and the
    // sum 8260 instead of 7260.
    rows << row(500, QStringLiteral("expense"), QStringLiteral("2025-06-01 10:00:00"), QStringLiteral("EP-1"), 1000);
    awaitTask(store_->upsert(rows));

    const PurchaseOfflinePage all = query({});
    EXPECT_EQ(all.total, 120);
    // The sum covers all 120 matching rows, not just the 25 on this page.
    EXPECT_DOUBLE_EQ(all.sum, 120 * 121 / 2);
    EXPECT_EQ(ids(all).mid(0, 3), (QList<qint64>{120, 119, 118}));

    struct Case {
        const char* name;
        QJsonObject filters;
        int page, per;
        int total;
        // The ids the page starts with; it may hold more than are named here.
        QList<qint64> first;
    };
    // All words must match the same row, so "fresh catering" finds nothing although each word
    // occurs. In the ascending case row 3 comes before row 2: the date sorts upwards, but a tie
    // still puts the higher id first. Without sort_dir the order is descending. The end of the
    // date range takes in its whole day: "2025-01-02 10:00:00" is kept, though as plain text it
    // sorts after "2025-01-02". supplier_id is matched against the row's contact_id.
    const Case cases[] = {
        {"two words, two blanks, any case", {{QStringLiteral("search"), QStringLiteral("FRESH  gmbh")}}, 1, 3, 60, {119, 117, 115}},
        {"a word nobody has", {{QStringLiteral("search"), QStringLiteral("fresh catering")}}, 1, 25, 0, {}},
        {"overdue adds no condition", {{QStringLiteral("payment_status"), QStringLiteral("overdue")}}, 1, 1, 120, {120}},
        {"payment status", {{QStringLiteral("payment_status"), QStringLiteral("due")}}, 1, 1, 40, {120}},
        {"unknown sort falls back to the date", {{QStringLiteral("sort_by"), QStringLiteral("due")}, {QStringLiteral("sort_dir"), QStringLiteral("asc")}}, 1, 2, 120, {1, 3}},
        {"sort by total", {{QStringLiteral("sort_by"), QStringLiteral("final_total")}}, 1, 2, 120, {120, 119}},
        {"a sort that tries SQL is only a text", {{QStringLiteral("sort_by"), QStringLiteral("id; DROP TABLE wf_purchases")}}, 1, 1, 120, {120}},
        {"page 3 of 50 skips 100", {}, 3, 50, 120, {20, 19}},
        {"a page past the end", {}, 9, 50, 120, {}},
        {"date range", {{QStringLiteral("start_date"), QStringLiteral("2025-01-02")}, {QStringLiteral("end_date"), QStringLiteral("2025-01-02")}}, 1, 25, 2, {3, 2}},
        {"location and supplier ids", {{QStringLiteral("location_id"), 1}, {QStringLiteral("supplier_id"), 4}}, 1, 1, 120, {120}},
        {"another location", {{QStringLiteral("location_id"), 2}}, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        const PurchaseOfflinePage p = query(c.filters, c.page, c.per);
        EXPECT_EQ(p.total, c.total);
        // Compares as many ids as the case names, so three can stand for the start of 60 matches.
        EXPECT_EQ(ids(p).mid(0, c.first.size()), c.first);
        if (c.first.isEmpty() && c.total == 0) {
            EXPECT_DOUBLE_EQ(p.sum, 0);
        }
    }
    EXPECT_EQ(query({}, 1, 25, QStringLiteral("expense")).total, 1);
}

TEST_F(PurchaseOfflineCopyTest, UpsertReplacesByIdAndABadRowRollsTheBatchBack)
{
    awaitTask(store_->upsert({row(1, QStringLiteral("purchase"), QStringLiteral("2025-01-01 10:00:00"), QStringLiteral("A"), 5)}));
    // Same id with another status: the second upsert has to overwrite the stored row, not add one.
    QJsonObject changed = row(1, QStringLiteral("purchase"), QStringLiteral("2025-01-01 10:00:00"), QStringLiteral("A"), 5);
    changed.insert(QStringLiteral("status"), QStringLiteral("pending"));
    awaitTask(store_->upsert({changed}));
    PurchaseOfflinePage p = query({});
    ASSERT_EQ(p.total, 1);
    EXPECT_EQ(p.rows[0].value(QStringLiteral("status")).toString(), QStringLiteral("pending"));

    QJsonObject noType = row(3, QStringLiteral("purchase"), QStringLiteral("2025-01-02 10:00:00"), QStringLiteral("C"), 1);
    noType.remove(QStringLiteral("type"));
    QJsonObject badTotal = row(4, QStringLiteral("purchase"), QStringLiteral("2025-01-02 10:00:00"), QStringLiteral("D"), 1);
    // A text that is no number is refused here; a numeric text such as "12.50" is accepted in the
    // last test.
    badTotal.insert(QStringLiteral("final_total"), QStringLiteral("twelve"));
    for (const QJsonObject& bad : {noType, badTotal}) {
        // The good row comes first, so it has its turn before the bad one fails. It can only
        // disappear if the whole batch is one transaction.
        const QList<QJsonObject> batch{row(2, QStringLiteral("purchase"), QStringLiteral("2025-01-02 10:00:00"), QStringLiteral("B"), 1), bad};
        EXPECT_THROW(awaitTask(store_->upsert(batch)), std::exception);
        EXPECT_EQ(query({}).total, 1); // row 2 was not kept either
    }
    awaitTask(store_->remove(1));
    EXPECT_EQ(query({}).total, 0);
}

// The server as the repository sees it: answers per page, or a failure.
struct FakeServer {
    // Page n is answered by entry n - 1; an exception_ptr in that place is thrown instead.
    QList<std::variant<QJsonObject, std::exception_ptr>> packs;
    // The mark sent with each pack request, in step with pages; null when none was sent.
    QList<std::optional<QString>> sinces;
    QList<int> pages;
    // One answer for every list call, whatever the page or filters.
    std::variant<QJsonObject, std::exception_ptr> list;
    int lists = 0; // list pages asked for
    // Runs while a pack is on its way, before it is answered.
    std::function<QCoro::Task<void>()> duringPack;
};

// The kind is what counts: a connection timeout means that the server was not reached, which is
// when a page may come from the offline copy.
ApiError timeout()
{
    ApiRequest request;
    return ApiError(ApiError::Kind::ConnectionTimeout, request, std::nullopt, QStringLiteral("Connection timed out"));
}

// Only the server is faked. Store, database and settings are the real ones of the base fixture, so
// the tests can check what a refresh leaves behind.
class PurchaseListRepositoryTest : public PurchaseOfflineCopyTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the repository built below needs the database and the store that it
        // creates.
        PurchaseOfflineCopyTest::SetUp();
        PurchaseListCalls calls;
        calls.offlinePack = [this](QString, int page, std::optional<QString> since) -> QCoro::Task<QJsonObject> {
            // Noted before the answer is chosen, so a request that fails is counted too.
            server_.pages << page;
            server_.sinces << since;
            if (server_.duringPack)
                co_await server_.duringPack();
            // value() gives the empty object for a page beyond the list, so asking too far does
            // not read out of range.
            const auto answer = server_.packs.value(page - 1, QJsonObject{});
            if (std::holds_alternative<std::exception_ptr>(answer))
                std::rethrow_exception(std::get<std::exception_ptr>(answer));
            co_return std::get<QJsonObject>(answer);
        };
        calls.list = [this](QJsonObject) -> QCoro::Task<QJsonObject> {
            ++server_.lists;
            if (std::holds_alternative<std::exception_ptr>(server_.list))
                std::rethrow_exception(std::get<std::exception_ptr>(server_.list));
            // A copy: the same answer serves every call.
            const QJsonObject answer = std::get<QJsonObject>(server_.list);
            co_return answer;
        };
        // Every action succeeds, so a delete is never stopped by the server's answer.
        calls.action = [](qint64, QString, std::optional<QJsonObject>) -> QCoro::Task<QJsonObject> {
            co_return QJsonObject{{QStringLiteral("success"), true}};
        };
        repository_ = std::make_unique<PurchaseListRepository>(std::move(calls), *store_, db_->appSettingsDao());
    }
    // Reads the mark from the settings themselves, under the repository's own key, and so sees
    // what the next refresh would start from.
    std::optional<QString> mark()
    {
        return awaitTask(db_->appSettingsDao().getValue(PurchaseListRepository::sinceKey(QStringLiteral("purchase"))));
    }
    // A page with one row. Tests give pages different ids to look like a server that really pages;
    // a null time leaves server_time out altogether.
    static QJsonObject pack(qint64 id, bool more, std::optional<QString> time = QStringLiteral("2025-03-04 10:00:00"))
    {
        QJsonObject o{{QStringLiteral("data"), QJsonArray{row(id, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"), QStringLiteral("R"), 1)}},
                      {QStringLiteral("has_more"), more}};
        if (time)
            o.insert(QStringLiteral("server_time"), *time);
        return o;
    }
    FakeServer server_;
    std::unique_ptr<PurchaseListRepository> repository_;
};

TEST_F(PurchaseListRepositoryTest, RefreshSendsOneMarkOnEveryPageAndStopsWhereItShould)
{
    // Stops when has_more is false; the mark is stored only then.
    server_.packs = {pack(1, true, QStringLiteral("T1")), pack(2, true), pack(3, false)};
    awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase")));
    EXPECT_EQ(server_.pages, (QList<int>{1, 2, 3}));
    // Page 1 already brought T1, but pages 2 and 3 still go out without a mark: the value is fixed
    // when the refresh starts.
    EXPECT_EQ(server_.sinces, (QList<std::optional<QString>>{std::nullopt, std::nullopt, std::nullopt}));
    // The time of page 1 is stored, not the later one of pages 2 and 3. A purchase changed while
    // the pages were being fetched is then asked for again next time.
    EXPECT_EQ(mark(), QStringLiteral("T1"));
    EXPECT_EQ(query({}).total, 3);

    // The next refresh sends that mark with every page, and stops at page 40.
    server_.pages.clear();
    // Emptied so that the counts below belong to the second refresh alone.
    server_.sinces.clear();
    server_.packs.clear();
    for (int i = 0; i < 45; ++i)
        server_.packs << pack(100 + i, true, QStringLiteral("T2"));
    awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase")));
    // Each of the 45 packs has its own id and says there is more, so it is the limit that ends
    // this refresh and not a repeated page.
    EXPECT_EQ(server_.pages.size(), 40);
    // All 40 requests carry T1, although T2 came with the first answer.
    EXPECT_EQ(server_.sinces.count(std::optional<QString>(QStringLiteral("T1"))), 40);
    // Stopping at the limit counts as a finished refresh: the mark moves on even though the server
    // still reported more.
    EXPECT_EQ(mark(), QStringLiteral("T2"));
}

TEST_F(PurchaseListRepositoryTest, AFailureOnPageTwoKeepsPageOneAndTheOldMark)
{
    awaitTask(db_->appSettingsDao().setValue(PurchaseListRepository::sinceKey(QStringLiteral("purchase")), QStringLiteral("OLD")));
    server_.packs = {pack(1, true, QStringLiteral("NEW")), std::make_exception_ptr(AppException(QStringLiteral("Server error")))};
    EXPECT_THROW(awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase"))), AppException);
    // Each page is stored as it arrives, so page 1 stays when page 2 fails.
    EXPECT_EQ(query({}).total, 1);
    // With NEW stored, the next refresh would skip the changes that page 2 should have brought.
    // Keeping OLD asks for page 1 again, which does no harm because rows are replaced by id.
    EXPECT_EQ(mark(), QStringLiteral("OLD"));
    // Answers without a server time store rows and no mark.
    server_.packs = {pack(5, false, std::nullopt)};
    awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase")));
    EXPECT_EQ(mark(), QStringLiteral("OLD"));
}

TEST_F(PurchaseListRepositoryTest, APageFallsBackToTheCopyOnlyWhenTheServerCannotBeReached)
{
    awaitTask(store_->upsert({row(1, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"), QStringLiteral("A"), 7)}));
    server_.list = std::make_exception_ptr(timeout());
    const PurchaseListPage offline = awaitTask(repository_->page(QStringLiteral("purchase"), {}, 1, 50));
    // Tells the caller that the rows come from the copy and not from the server.
    EXPECT_TRUE(offline.offline);
    EXPECT_EQ(offline.total, 1);
    EXPECT_EQ(offline.lastPage, 1);
    // The grand sum is taken from the copy too.
    EXPECT_DOUBLE_EQ(offline.grandSum, 7);
    // An empty copy still has one page.
    EXPECT_EQ(awaitTask(repository_->page(QStringLiteral("expense"), {}, 1, 50)).lastPage, 1);

    // The server did answer here, so the error goes to the caller; rows from the copy would hide
    // the refusal.
    server_.list = std::make_exception_ptr(AppException(QStringLiteral("Permission denied.")));
    EXPECT_THROW(awaitTask(repository_->page(QStringLiteral("purchase"), {}, 1, 50)), AppException);
    // An answer without its meta part fails as well and is not taken for an empty page.
    server_.list = QJsonObject{{QStringLiteral("data"), QJsonArray{}}}; // no meta
    EXPECT_THROW(awaitTask(repository_->page(QStringLiteral("purchase"), {}, 1, 50)), AppException);
}

TEST_F(PurchaseListRepositoryTest, ARowDeletedWhileItsPageWasOnItsWayIsNotStoredAgain)
{
    // Stored beforehand, so that the delete has a row to remove.
    awaitTask(store_->upsert({row(2, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"), QStringLiteral("B"), 3)}));
    // The refresh read the row before the delete; its answer arrives after it.
    server_.packs = {pack(2, false)};
    server_.duringPack = [this]() -> QCoro::Task<void> {
        server_.duringPack = {};
        // Deleted through the repository, not directly in the store, since it is the repository
        // that then has to leave this id out of the answer it is waiting for.
        co_await repository_->remove(2);
    };
    awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase")));
    // The pack contained row 2, so the total would be 1 if it had been stored as it came.
    EXPECT_EQ(query({}).total, 0);

    // A list page that still lists it is shown, but not kept again.
    server_.list = QJsonObject{{QStringLiteral("data"), QJsonArray{row(2, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"),
                                                                        QStringLiteral("B"), 3),
                                                                    row(3, QStringLiteral("purchase"), QStringLiteral("2025-03-01 11:00:00"),
                                                                        QStringLiteral("C"), 4)}},
                               {QStringLiteral("meta"), QJsonObject{{QStringLiteral("total"), 2}, {QStringLiteral("last_page"), 1}}}};
    EXPECT_EQ(awaitTask(repository_->page(QStringLiteral("purchase"), {}, 1, 50)).rows.size(), 2);
    // The page is handed over before its rows are in the copy, so the test waits for them. Row 3
    // arrives, row 2 does not.
    ASSERT_TRUE(waitUntil([&] { return query({}).total == 1; }));
    EXPECT_EQ(ids(query({})), (QList<qint64>{3}));
}

// A server that does not page sends the same rows for every page and says
// there are more: the refresh stops at the repeat and fails, the mark stays
// (the next refresh asks again from it); an export stops too, and fails
// rather than pass a part for the whole.
TEST_F(PurchaseListRepositoryTest, AServerThatRepeatsItsPagesStopsTheRefreshAndTheExport)
{
    awaitTask(db_->appSettingsDao().setValue(PurchaseListRepository::sinceKey(QStringLiteral("purchase")), QStringLiteral("OLD")));
    for (int i = 0; i < 45; ++i)
        server_.packs << pack(7, true, QStringLiteral("NEW"));
    EXPECT_THROW(awaitTask(repository_->refreshOfflineCopy(QStringLiteral("purchase"))), AppException);
    // Page 2 brings row 7 again, and that is enough to stop; the other 43 packs are never asked
    // for.
    EXPECT_EQ(server_.pages, (QList<int>{1, 2}));
    EXPECT_EQ(mark(), QStringLiteral("OLD"));
    // The row from page 1 stays in the copy although the refresh failed.
    EXPECT_EQ(query({}).total, 1);

    QJsonArray page;
    // A full page, and the meta below promises 200 of them, so neither a short page nor the page
    // count can end the export early.
    for (int i = 1; i <= PurchaseListRepository::kExportPageSize; ++i)
        page.append(row(i, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"), QStringLiteral("R"), 1));
    server_.list = QJsonObject{{QStringLiteral("data"), page},
                               {QStringLiteral("meta"), QJsonObject{{QStringLiteral("total"), 100000}, {QStringLiteral("last_page"), 200}}}};
    // Written out instead of EXPECT_THROW because the message is checked too: any other failure
    // would also be an AppException.
    try {
        awaitTask(repository_->allRows(QStringLiteral("purchase"), {}, false));
        ADD_FAILURE() << "an export of a part passed for the whole";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not page"))) << e.message().toStdString();
    }
    // The first page and the one that repeated it.
    EXPECT_EQ(server_.lists, 2);
}

// A row the list cannot read (not a record, no whole id, a text or an amount
// of another type) is left out of the page and counted, never shown blank.
TEST_F(PurchaseListRepositoryTest, MistypedRowsOfAPageAreLeftOutAndCounted)
{
    auto good = [](qint64 id) { return row(id, QStringLiteral("purchase"), QStringLiteral("2025-03-01 10:00:00"), QStringLiteral("R"), 5); };
    QJsonObject noId = good(3);
    noId.insert(QStringLiteral("id"), QStringLiteral("x"));
    QJsonObject objectTotal = good(4);
    objectTotal.insert(QStringLiteral("final_total"), QJsonObject{{QStringLiteral("amount"), 5}});
    // A list where a text belongs makes the row unreadable, just as an object does in place of the
    // total.
    QJsonObject listSupplier = good(5);
    listSupplier.insert(QStringLiteral("supplier"), QJsonArray{QStringLiteral("A")});
    QJsonObject textTotal = good(6);
    textTotal.insert(QStringLiteral("final_total"), QStringLiteral("12.50")); // a numeric text is read
    // Seven entries, of which the first and the sixth can be read. Their order matters, because
    // some of the rest are reported by position.
    server_.list = QJsonObject{{QStringLiteral("data"), QJsonArray{good(1), QStringLiteral("row"), noId, objectTotal, listSupplier, textTotal, QJsonValue()}},
                               {QStringLiteral("meta"), QJsonObject{{QStringLiteral("total"), 7}, {QStringLiteral("last_page"), 1}}}};
    const PurchaseListPage page = awaitTask(repository_->page(QStringLiteral("purchase"), {}, 1, 50));
    QList<qint64> shown;
    for (const QJsonObject& r : page.rows)
        shown << r.value(QStringLiteral("id")).toInteger();
    EXPECT_EQ(shown, (QList<qint64>{1, 6}));
    // An entry that is no record is named by its place on the page, counted from 1: the text is 2
    // and the null is 7. A record is named by # and its id as sent, even if that id is the
    // unreadable part (#x).
    EXPECT_EQ(page.unreadable, (QStringList{QStringLiteral("2"), QStringLiteral("#x"), QStringLiteral("#4"), QStringLiteral("#5"),
                                            QStringLiteral("7")}));
    ASSERT_TRUE(waitUntil([&] { return query({}).total == 2; })) << "only the readable rows are kept offline";
}

} // namespace
