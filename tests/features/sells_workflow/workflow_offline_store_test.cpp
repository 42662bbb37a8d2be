// The offline copy of the sales lists: what a page of the list query holds
// for each filter, search, date range, sort and page; that unsent rows
// survive every download; and that a download is stored whole or not at all.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "features/schema/app_schema.h"
#include "features/sells_workflow/database/workflow_offline_store.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <QJsonArray>
#include <SQLiteCpp/Database.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds one downloaded row. The entries of extra go in last and replace a default of the same
// key, so sale(1, date, {{"payment_status", "due"}}) is due, not paid, while the other defaults
// stay.
QJsonObject sale(qint64 id, const QString& date, QJsonObject extra = {})
{
    // The amount grows with the id (sale 3 costs 30.0), so sorting by final_total ascending gives
    // the reverse of the newest-first order in the first test, and the two orders cannot be
    // confused.
    QJsonObject row{{"id", id}, {"invoice_no", QStringLiteral("INV-%1").arg(id)}, {"transaction_date", date},
                    {"status", "final"}, {"payment_status", "paid"}, {"final_total", 10.0 * id}, {"location_id", 1},
                    {"contact_id", 2}, {"customer", "Jamie Rivera"}, {"created_by", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Gives each test its own database file in its own temporary directory, since gtest builds a new
// fixture object for each test. Rows get in through the store's own calls or, for states the tests
// have to force, through SQL on the same database.
class WorkflowOfflineStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        // An ASSERT, because the database path on the next line is built from this directory and
        // means nothing without it.
        ASSERT_TRUE(dir_.isValid());
        db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("wf.sqlite")));
        store_ = std::make_unique<WorkflowOfflineStore>(*db_);
    }

    // Returns the ids in the order of the page, so a comparison with a list checks the sorting as
    // well as the selection. The total of the page is dropped here; tests that need it call query
    // themselves.
    QList<qint64> ids(const QJsonObject& filters, const QString& list = QStringLiteral("sell"), int page = 1, int perPage = 25)
    {
        const WorkflowPage p = awaitTask(store_->query(filters, list, page, perPage));
        QList<qint64> out;
        for (const QJsonObject& row : p.rows)
            out << row.value("id").toInteger();
        return out;
    }

    // Marks a stored row as holding an unsent change by writing the column directly. runBlocking
    // returns after the update has run, so the next store call already sees the mark.
    void setPending(qint64 id)
    {
        db_->runBlocking([id](Connection& c) { c.execute(QStringLiteral("UPDATE wf_sales SET pending = 1 WHERE id = ?"), {id}); });
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // store goes before the database it refers to, and the database is closed before its directory
    // is removed.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<WorkflowOfflineStore> store_;
};

TEST_F(WorkflowOfflineStoreTest, ListQueryFiltersSearchesDatesSortsAndPages)
{
    // Each sale differs from the others in a few fields, so a filter picks a known subset. Sale 5
    // lies in the last second of its day, which shows whether an end date takes in the whole day.
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {
        sale(1, "2026-03-01 09:00:00", {{"payment_status", "due"}, {"customer", "Ali Baker"}, {"mobile", "0151 777"}}),
        sale(2, "2026-03-02 10:00:00", {{"payment_status", "overdue"}, {"location_id", 2}, {"is_direct_sale", 1}}),
        sale(3, "2026-03-03 11:00:00", {{"payment_status", "partial-overdue"}, {"shipping_status", "packed"}, {"is_verified", 0},
                                       {"has_workflow", true}, {"rider_id", 4}, {"staff_note", "Fragile GLASS"}}),
        sale(4, "2026-03-04 12:00:00", {{"shipping_status", "packed"}, {"is_verified", true}, {"contact_id", "7"}}),
        sale(5, "2026-03-05 23:59:59", {{"shipping_status", "delivered"}, {"has_workflow", true}, {"created_by", 3},
                                       {"supplier_business_name", "Baker Foods"}}),
    }));
    // Sale 7 is stored under the draft list but has the sub status of a quotation, so it is
    // expected in both lists; sale 8 is stored under the quotation list and is expected there
    // alone.
    awaitTask(store_->upsertRows(QStringLiteral("draft"), {
        sale(6, "2026-03-06 08:00:00", {{"status", "draft"}}),
        sale(7, "2026-03-07 08:00:00", {{"status", "draft"}, {"sub_status", "quotation"}}),
    }));
    awaitTask(store_->upsertRows(QStringLiteral("quotation"), {sale(8, "2026-03-08 08:00:00", {{"status", "draft"}})}));

    // One call of the list query and the ids it must give, in order. The name is printed when the
    // case fails, as the loop has no other way to tell the cases apart.
    struct Case {
        const char* name;
        QJsonObject filters;
        QString list;
        QList<qint64> expected;
    };
    // Two cases traced: "BAKER inv-5" gives sale 5 alone, because sale 1 also has Baker but its
    // invoice is INV-1; "awaiting_verification" gives sale 3 and not sale 4, as both are packed
    // but sale 4 is verified.
    const Case cases[] = {
        {"newest first by default", {}, "sell", {5, 4, 3, 2, 1}},
        {"pos leaves direct sales out", {}, "pos", {5, 4, 3, 1}},
        {"drafts are drafts of the draft list", {}, "draft", {7, 6}},
        {"quotations from both lists", {}, "quotation", {8, 7}},
        {"shipments only", {{"only_shipments", "true"}}, "sell", {5, 4, 3}},
        {"location as text", {{"location_id", "2"}}, "sell", {2}},
        {"a location that is no number adds nothing", {{"location_id", "ANY"}}, "sell", {5, 4, 3, 2, 1}},
        {"customer", {{"customer_id", 7}}, "sell", {4}},
        {"added by", {{"created_by", 3}}, "sell", {5}},
        {"rider", {{"rider_id", 4}}, "sell", {3}},
        {"overdue takes partial-overdue too", {{"payment_status", "overdue"}}, "sell", {3, 2}},
        {"payment status", {{"payment_status", "due"}}, "sell", {1}},
        {"shipping status", {{"shipping_status", "delivered"}}, "sell", {5}},
        {"awaiting verification with or without workflow", {{"workflow_status", "awaiting_verification"}}, "sell", {3}},
        {"delivered workflow", {{"workflow_status", "delivered"}}, "sell", {5}},
        {"derived workflow status", {{"workflow_status", "delivery_pending"}}, "sell", {3}},
        {"a whole day range", {{"start_date", "2026-03-02"}, {"end_date", "2026-03-05"}}, "sell", {5, 4, 3, 2}},
        {"one date alone adds nothing", {{"start_date", "2026-03-04"}}, "sell", {5, 4, 3, 2, 1}},
        {"two mixed-case words, each anywhere", {{"search", "  BAKER   inv-5 "}}, "sell", {5}},
        {"search in notes and mobile", {{"search", "glass"}}, "sell", {3}},
        {"search by mobile", {{"search", "0151"}}, "sell", {1}},
        {"sort whitelisted ascending", {{"sort_by", "final_total"}, {"sort_dir", "asc"}}, "sell", {1, 2, 3, 4, 5}},
        {"unknown sort falls back to the date", {{"sort_by", "id; DROP TABLE wf_sales"}}, "sell", {5, 4, 3, 2, 1}},
        {"ignored filters", {{"payment_method", "cash"}, {"fresh", 1}}, "sell", {5, 4, 3, 2, 1}},
    };
    // The cases only read, so their order has no effect, and EXPECT lets the rest run after one
    // has failed.
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.filters, c.list), c.expected) << c.name;

    // Paging: offsets of (page - 1) x per page, total over all pages.
    EXPECT_EQ(ids({}, "sell", 1, 2), (QList<qint64>{5, 4}));
    // Page 3 with two rows per page starts at offset 4, which leaves one of the five rows.
    EXPECT_EQ(ids({}, "sell", 3, 2), (QList<qint64>{1}));
    // The total counts the matches before paging: still 5, although this page holds a single row.
    EXPECT_EQ(awaitTask(store_->query({}, "sell", 3, 2)).total, 5);
    // Ties of the sort column go newest id first.
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(9, "2026-03-05 23:59:59")}));
    // Sale 9 has the very second of sale 5, so the date alone cannot order them; the higher id
    // comes first.
    EXPECT_EQ(ids({}, "sell", 1, 2), (QList<qint64>{9, 5}));
}

TEST_F(WorkflowOfflineStoreTest, UnsentRowsSurviveEveryDownload)
{
    // Compared further down, after a second download of sale 2 that carries no lines at all.
    const QJsonArray lines{QJsonObject{{"id", 41}, {"quantity", 2}}};
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(1, "2026-03-01 09:00:00", {{"lines", lines}}),
                                                          sale(2, "2026-03-02 09:00:00", {{"lines", lines}}),
                                                          sale(3, "2026-03-03 09:00:00")}));
    // Set after the first download, so "paid" is the stored value that the later "due" must not
    // overwrite.
    setPending(1);

    // A new download changes the others but never the pending row.
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(1, "2026-03-01 09:00:00", {{"payment_status", "due"}}),
                                                          sale(2, "2026-03-02 09:00:00", {{"payment_status", "due"}})}));
    // Sale 3 is not in the id list and goes. Sale 1 is not in it either, but stays because it is
    // pending, which leaves two rows: sale 2, then the older sale 1.
    awaitTask(store_->keepOnly(QStringLiteral("sell"), {2}));
    WorkflowPage page = awaitTask(store_->query({}, "sell", 1, 25));
    // An ASSERT, since the code below reads the rows at positions 0 and 1.
    ASSERT_EQ(page.rows.size(), 2);
    const QJsonObject kept = page.rows.at(1);
    EXPECT_EQ(kept.value("id").toInteger(), 1);
    EXPECT_EQ(kept.value("payment_status").toString(), "paid");
    EXPECT_TRUE(kept.value("_pending").toBool());
    // A row downloaded again without lines keeps its stored lines.
    EXPECT_EQ(page.rows.at(0).value("lines").toArray(), lines);
    // toBool also gives false for a missing key, so this accepts a sent row with the mark false or
    // without the mark.
    EXPECT_FALSE(page.rows.at(0).value("_pending").toBool());

    awaitTask(store_->clearList(QStringLiteral("sell")));
    EXPECT_EQ(ids({}), QList<qint64>{1});
    // An empty id list prunes every sent row of that list only.
    awaitTask(store_->upsertRows(QStringLiteral("draft"), {sale(5, "2026-03-05 09:00:00", {{"status", "draft"}})}));
    // Once marked as sent, sale 1 loses its protection, and the empty id list that follows removes
    // it like any other row.
    awaitTask(store_->markSent({1}));
    awaitTask(store_->keepOnly(QStringLiteral("sell"), {}));
    EXPECT_EQ(ids({}), QList<qint64>{});
    // The draft stays: pruning "sell" must not reach rows stored under another list.
    EXPECT_EQ(ids({}, "draft"), QList<qint64>{5});
}

TEST_F(WorkflowOfflineStoreTest, KeepOnlyTakesThousandsOfIdsAndARowMovesBetweenLists)
{
    QList<QJsonObject> rows;
    QList<qint64> keep;
    // Keeps the even ids, 750 of the 1500, so the list handed to keepOnly is long and the rows to
    // drop lie between the rows to keep.
    for (qint64 id = 1; id <= 1500; ++id) {
        rows << sale(id, "2026-03-01 09:00:00");
        if (id % 2 == 0)
            keep << id;
    }
    awaitTask(store_->upsertRows(QStringLiteral("draft"), rows));
    awaitTask(store_->keepOnly(QStringLiteral("draft"), keep));
    // The rows have the status final but were stored under "draft", so the "sell" list must not
    // show them: the list a row was downloaded for counts, not its status alone.
    EXPECT_EQ(awaitTask(store_->query({{"status", "final"}}, "sell", 1, 25)).total, 0);
    // Counted in the table itself, so that no condition of the list query can hide a row that
    // should have been pruned.
    const int left = db_->runBlocking([](Connection& c) { return int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM wf_sales"))->toInt64()); });
    EXPECT_EQ(left, 750);
    // Downloaded again under "sell", a row leaves the draft list.
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(2, "2026-03-01 09:00:00")}));
    EXPECT_EQ(ids({}, "sell"), QList<qint64>{2});
}

TEST_F(WorkflowOfflineStoreTest, ADownloadWithAnUnreadableIdStoresNothing)
{
    // The id is replaced by a text that is no number, which cannot be turned into a row id.
    QJsonObject bad = sale(0, "2026-03-01 09:00:00");
    bad.insert("id", "seventeen");
    // The readable row stands first on purpose: a store that wrote row by row without undoing
    // would have kept sale 1 by the time the second row fails.
    EXPECT_THROW(awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(1, "2026-03-01 09:00:00"), bad})), std::exception);
    EXPECT_EQ(ids({}), QList<qint64>{});
    // Ids and amounts sent as text are read; a row keeps every key but "lines".
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {sale(0, "2026-03-01 09:00:00", {{"id", 17.9}, {"final_total", "12.5"}})}));
    // Reads the columns rather than the JSON of a page, because the conversion into the typed
    // columns is what is checked.
    const auto stored = db_->runBlocking([](Connection& c) { return c.select(QStringLiteral("SELECT id, final_total FROM wf_sales")); });
    ASSERT_EQ(stored.size(), 1);
    // The fraction is cut off, not rounded: 17.9 is stored as 17.
    EXPECT_EQ(stored.at(0).value("id").toInt64(), 17);
    EXPECT_DOUBLE_EQ(stored.at(0).value("final_total").toDouble(), 12.5);
}

TEST_F(WorkflowOfflineStoreTest, RidersAreReplacedAsAWhole)
{
    awaitTask(store_->saveRiders({QJsonObject{{"id", 1}, {"name", "Rafael"}}, QJsonObject{{"id", 2}, {"name", "Mira"}}}));
    // Riders 1 and 2 are missing from this second save and must be gone afterwards; a save that
    // merely added or updated would leave three rows.
    awaitTask(store_->saveRiders({QJsonObject{{"id", 3}, {"name", "Tom"}, {"rider_code", "RD03"}}}));
    // Joins both columns into one text per rider, so a single comparison covers the number of
    // riders, their names and their codes.
    const auto names = db_->runBlocking([](Connection& c) {
        QStringList out;
        for (const SqlRow& r : c.select(QStringLiteral("SELECT name, rider_code FROM wf_riders ORDER BY id")))
            out << r.value("name").toString() + "/" + r.value("rider_code").toString();
        return out;
    });
    EXPECT_EQ(names, QStringList{"Tom/RD03"});
}

// The word search narrows through the trigram index; what it finds must be
// what a plain substring test over every row finds, also after rows change,
// for two-character words (also the last two characters of a text), and in
// a file that had the rows before the index existed or with the earlier
// index over the bare text.
TEST_F(WorkflowOfflineStoreTest, TheSearchIndexFindsWhatASubstringTestFinds)
{
    // Chosen for the awkward cases: a double quote, which delimits strings in an FTS5 query,
    // accented letters, digits inside a name, and a whole name of just three characters, the
    // length of one trigram.
    const char* const customers[] = {"Jamie Rivera", "Sam O\"Kafor", "Lena Brandt", "Ali 12 Baker", "Éva Núñez", "riv"};
    QList<QJsonObject> rows;
    // Days repeat after 28 rows (rows 1 and 29 both fall on 2026-01-02), so results contain ties
    // that must come out by descending id. The customer is picked by i % 6, so row 6 gets the
    // first name.
    for (int i = 1; i <= 60; ++i)
        rows << sale(i, QStringLiteral("2026-01-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     {{"customer", customers[i % 6]}, {"mobile", QStringLiteral("0151-%1").arg(i * 7)}});
    // Index 53 is sale 54, a multiple of 6 and therefore a Rivera, and low enough to survive the
    // pruning to 55 below.
    rows[53].insert("mobile", "0151-35"); // a Rivera whose text ends in "35"
    awaitTask(store_->upsertRows(QStringLiteral("sell"), rows));
    // A renamed customer: the index follows the row.
    QJsonObject renamed = rows.at(9);
    // Index 9 is sale 10, until now an "Éva Núñez". Its old words must stop matching and the new
    // ones must start to.
    renamed.insert("customer", "Zed Quill");
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {renamed}));
    // Drops sales 56 to 60, so the index has now been through inserts, a change and deletes before
    // the first search.
    awaitTask(store_->keepOnly(QStringLiteral("sell"), [] {
        QList<qint64> keep;
        for (qint64 i = 1; i <= 55; ++i)
            keep << i;
        return keep;
    }()));

    // The reference answer, worked out without the index: each word of the search must occur
    // somewhere in the stored search text. Only the words are lower-cased here, so it relies on
    // the column holding lower-case text. The ordering repeats the default of the list query, so
    // the id lists can be compared directly.
    auto expected = [this](const QString& search) {
        QStringList words = search.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return db_->runBlocking([&words](Connection& c) {
            QList<qint64> out;
            for (const SqlRow& r : c.select(QStringLiteral("SELECT id, search FROM wf_sales WHERE list = 'sell' "
                                                           "ORDER BY transaction_date DESC, id DESC"))) {
                const QString text = r.value("search").toString();
                bool all = true;
                for (const QString& w : words)
                    all = all && text.contains(w);
                if (all)
                    out << r.value("id").toInt64();
            }
            return out;
        });
    };
    // Words under three characters, such as "ri", contain no trigram, so the index alone cannot
    // find them. "rivera 35" mixes both kinds and must find sale 54, whose "35" stands at the end
    // of the text.
    const QStringList searches{"rivera", "RIVERA 12", "riv", "ri", "o\"kafor", "éva", "núñez 015", "zed", "quill 7", "absent words",
                               "inv-5", "1",
                               // two-character words beside longer ones: inside, at the very end, absent, quoted
                               "rivera 35", "35 rivera", "jamie 5 ra", "inv-1 zz", "o\"kafor o\"", "12 baker", "núñez ez",
                               "rivera 01 51"};
    // A page of 100 holds all 55 rows. With the usual 25, a search such as "1", which is in each
    // mobile number, would be cut short and differ from the reference.
    for (const QString& search : searches)
        EXPECT_EQ(ids({{"search", search}}, QStringLiteral("sell"), 1, 100), expected(search)) << search.toStdString();

    // A file made before the index: the index is built when the file is opened.
    store_.reset();
    // The store goes first because it refers to the database; the file is then reopened below
    // through a separate connection.
    db_.reset();
    {
        // Lives in its own block so that this connection is closed again before the application
        // opens the file.
        SQLite::Database raw(dir_.filePath(QStringLiteral("wf.sqlite")).toStdString(), SQLite::OPEN_READWRITE);
        // The triggers are dropped by name, since SQLite removes a trigger only together with the
        // table it is attached to, not with a table it writes to.
        for (const char* t : {"wf_sales_search_ai", "wf_sales_search_ad", "wf_sales_search_au"})
            raw.exec(std::string("DROP TRIGGER ") + t);
        raw.exec("DROP TABLE wf_sales_search");
    }
    // No row is written after this, so whatever the searches find must come from an index built
    // out of the rows already stored.
    db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("wf.sqlite")));
    store_ = std::make_unique<WorkflowOfflineStore>(*db_);
    for (const QString& search : searches)
        EXPECT_EQ(ids({{"search", search}}, QStringLiteral("sell"), 1, 100), expected(search)) << "reopened " << search.toStdString();

    // A file with the earlier index of the bare text: it is made again when
    // the file is opened, and rows written afterwards keep it right.
    store_.reset();
    db_.reset();
    {
        SQLite::Database raw(dir_.filePath(QStringLiteral("wf.sqlite")).toStdString(), SQLite::OPEN_READWRITE);
        for (const char* t : {"wf_sales_search_ai", "wf_sales_search_ad", "wf_sales_search_au"})
            raw.exec(std::string("DROP TRIGGER ") + t);
        raw.exec("DROP TABLE wf_sales_search");
        // With content='wf_sales' the index keeps no copy of the text and does not follow the
        // table by itself, so it needs triggers and a rebuild. detail='none' stores no positions
        // of the trigrams within a text.
        raw.exec("CREATE VIRTUAL TABLE wf_sales_search USING fts5(search, content='wf_sales', content_rowid='id', "
                 "tokenize='trigram case_sensitive 1', detail='none')");
        raw.exec("CREATE TRIGGER wf_sales_search_ai AFTER INSERT ON wf_sales BEGIN "
                 "INSERT INTO wf_sales_search (rowid, search) VALUES (new.id, new.search); END");
        // An FTS5 command, given as an insert into the column named like the table: it reads all
        // rows of wf_sales into the index, which would otherwise know nothing of the existing
        // ones.
        raw.exec("INSERT INTO wf_sales_search (wf_sales_search) VALUES ('rebuild')");
    }
    db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("wf.sqlite")));
    store_ = std::make_unique<WorkflowOfflineStore>(*db_);
    // Index 4 is sale 5, which was called "riv" and now becomes a match for "rivera 35" too. The
    // row already exists, so its former index entry has to give way to the new one. expected()
    // reads the table anew and follows the change.
    QJsonObject moved = rows.at(4);
    moved.insert("customer", "Jamie Rivera 35");
    awaitTask(store_->upsertRows(QStringLiteral("sell"), {moved}));
    for (const QString& search : searches)
        EXPECT_EQ(ids({{"search", search}}, QStringLiteral("sell"), 1, 100), expected(search)) << "earlier index " << search.toStdString();
}

} // namespace
