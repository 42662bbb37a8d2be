// The tax-rate cache: the record's JSON form, the table and its DAO, and the
// repository's refresh and cached read against the sandbox server.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/database_providers.h"
#include "core/database/schema.h"
#include "core/json/json_readers.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonDocument>
#include <QSet>

namespace {

// Text that does not parse gives an empty object, so a typo in a literal shows up as missing
// fields, not as a parse error.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(TaxRateJson, ReadsNumbersAsRealsAndFlagsAsFalse)
{
    // The id 4.9 is cut to 4, not rounded to 5, and the integer amount is read as a real. A flag
    // that is null and one that is absent both become false.
    const TaxRate t = TaxRate::fromJson(obj(R"({"id": 4.9, "name": "VAT", "amount": 5, "isTaxGroup": null,
                                                "createdAt": "2024-01-01 08:00"})"));
    EXPECT_EQ(t.id, 4);
    EXPECT_DOUBLE_EQ(t.amount, 5.0);
    EXPECT_FALSE(t.isTaxGroup);
    EXPECT_FALSE(t.forTaxGroup);
    EXPECT_EQ(t.createdAt, QStringLiteral("2024-01-01 08:00"));

    const QJsonObject written = t.toJson();
    // Every key is written, with null for the values that were absent, so the size is ten although
    // the input named only five.
    EXPECT_EQ(written.size(), 10);
    EXPECT_TRUE(written.value(QStringLiteral("businessId")).isNull());
    EXPECT_TRUE(written.value(QStringLiteral("amount")).isDouble());
    EXPECT_EQ(TaxRate::fromJson(written), t);
}

TEST(TaxRateJson, MissingOrMistypedRequiredValuesFail)
{
    // The first three texts each lack one required field, the others carry a wrong type. A flag
    // may be null or missing, but the number 1 is not taken for true.
    for (const char* text : {R"({"name": "VAT", "amount": 5})", R"({"id": 1, "amount": 5})", R"({"id": 1, "name": "VAT"})",
                             R"({"id": "1", "name": "VAT", "amount": 5})", R"({"id": 1, "name": 7, "amount": 5})",
                             R"({"id": 1, "name": "VAT", "amount": "5"})", R"({"id": 1, "name": "VAT", "amount": 5, "isTaxGroup": 1})"})
        EXPECT_THROW(TaxRate::fromJson(obj(text)), JsonReadError) << text;
}

TEST(TaxRateJson, EqualityAndHashCoverEveryField)
{
    const TaxRate base = TaxRate::fromJson(obj(R"({"id": 1, "name": "VAT", "amount": 19})"));
    TaxRate same = base;
    EXPECT_EQ(same, base);
    // Equal records must hash alike for QHash and QSet to find them. Different records may share a
    // hash, so only equality is checked for those below.
    EXPECT_EQ(qHash(same), qHash(base));
    same.updatedAt = QStringLiteral("later");
    EXPECT_NE(same, base);
    TaxRate group = base;
    group.isTaxGroup = true;
    EXPECT_NE(group, base);
    EXPECT_TRUE(base.toString().startsWith(QStringLiteral("TaxRate(id: 1, businessId: null, name: VAT, amount: 19")));
}

// A schema with just the tax-rate table and its server-id index. The index has to be registered
// along with the table, as the refusal of duplicate server ids depends on it.
std::shared_ptr<Schema> taxSchema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(taxRatesTable);
    s->index(QStringLiteral("taxrate_server_id_idx"), kTaxRateServerIdIndexSql);
    return s;
}

class TaxRatesTest : public SandboxTest
{
protected:
    TaxRatesTest()
    {
        // The options are set in the constructor because GoogleTest runs it before SetUp(), so
        // they are in place when the fixture starts.
        setup_.connectivityService = true;
        setup_.testOwnsSession = true;
        setup_.schema = taxSchema();
        setup_.signIn = true;
    }

    TaxRateRepository& repo() { return container().read(taxRateRepositoryProvider); }
    TaxRateDao& dao() { return container().read(taxRateDaoProvider); }
    // Counts only GET requests on the list path, so a create or delete adds nothing by itself and
    // a difference means a refresh ran.
    int listRequests() const { return server_->stats().requestCount("/desktopapi/api/tax-rates", "GET"); }

    static QStringList names(const QList<TaxRate>& rates)
    {
        QStringList out;
        for (const TaxRate& r : rates)
            out << r.name;
        return out;
    }
    // Fills the table through the repository's own mapping. Each call replaces everything stored
    // before, and a refused batch throws out of the helper.
    void cache(const QList<TaxRate>& rates)
    {
        QList<TaxRatesTableCompanion> rows;
        for (const TaxRate& r : rates)
            rows << TaxRateRepository::toCompanion(r);
        awaitTask(dao().replaceAll(rows));
    }
    // Leaves business, creator and dates unset, so such a rate also serves to check how nulls are
    // stored.
    static TaxRate rate(int id, const QString& name, double amount)
    {
        TaxRate t;
        t.id = id;
        t.name = name;
        t.amount = amount;
        return t;
    }
};

TEST_F(TaxRatesTest, RefreshAsksForEveryRateAndReplacesTheCacheWholesale)
{
    // The server has no rate 99, so this row would survive a refresh that merged instead of
    // replacing.
    cache({rate(99, QStringLiteral("Stale"), 1)});
    // Written straight into the server's database, so that the refresh has a rate with the group
    // flag set to carry over.
    server_->database().exec("INSERT INTO tax_rates (id, business_id, name, amount, is_tax_group, created_by, deleted_at) "
                             "VALUES (7, 1, 'Combined', 26.0, 1, 1, NULL)");
    awaitTask(repo().syncAndCacheAllTaxes());
    const auto record = lastRecord("/tax-rates");
    ASSERT_TRUE(record);
    // Asks for the list without paging. Since the refresh replaces the whole cache, a single page
    // would drop every rate beyond it.
    EXPECT_EQ(record->query, "per_page=-1");

    // Only this business's rates; the stale one is gone; dates are not kept.
    const QList<TaxRateDbEntity> rows = awaitTask(dao().getAllTaxRates());
    QStringList stored;
    for (const TaxRateDbEntity& r : rows)
        stored << r.name;
    // The rows come back ordered by name: "Combined" has id 7 but stands before ids 1 and 2.
    EXPECT_EQ(stored, (QStringList{"Combined", "VAT 19%", "VAT 7%"}));
    const QHash<int, TaxRate> byId = TaxRateRepository::byServerId(awaitTask(dao().getAllTaxRates()));
    ASSERT_EQ(byId.size(), 3);
    EXPECT_TRUE(byId.value(7).isTaxGroup);
    EXPECT_DOUBLE_EQ(byId.value(1).amount, 19.0);
    EXPECT_EQ(byId.value(1).businessId, 1);
    EXPECT_FALSE(byId.value(1).createdAt.has_value());
    EXPECT_FALSE(byId.value(1).updatedAt.has_value());
}

TEST_F(TaxRatesTest, DropdownReadsTheCacheAndRefreshesOnlyWhenItIsEmpty)
{
    EXPECT_TRUE(TaxRateRepository::byServerId(awaitTask(dao().getAllTaxRates())).isEmpty());
    // The cache is empty at this point, so the read triggers the refresh, which accounts for the
    // single list request.
    EXPECT_EQ(names(awaitTask(repo().getAllTaxesForDropdown())), (QStringList{"VAT 19%", "VAT 7%"}));
    EXPECT_EQ(listRequests(), 1);

    // These names differ from the server's, so getting them back, with the request count still at
    // one, proves that the cache answered. Ids 1, 2, 3 return as 3, 2, 1 because the order is by
    // name.
    cache({rate(1, QStringLiteral("VAT"), 19), rate(2, QStringLiteral("GST"), 5), rate(3, QStringLiteral("Excise"), 2)});
    EXPECT_EQ(names(awaitTask(repo().getAllTaxesForDropdown())), (QStringList{"Excise", "GST", "VAT"}));
    EXPECT_EQ(listRequests(), 1);
}

TEST_F(TaxRatesTest, AFailedServerReadLeavesTheCacheAndReachesTheCaller)
{
    // Stores the server's two rates first, so that a failed refresh has something it could wrongly
    // wipe.
    awaitTask(repo().syncAndCacheAllTaxes());
    // One reply cannot be parsed and the other is a plain server error. Both must surface as an
    // AppException and leave the two rows in place. Each fault covers one request, so the second
    // round starts fresh.
    for (auto fault : {sandbox::FaultRule::malformed(1, "/tax-rates"), sandbox::FaultRule::fail(500, 1, "/tax-rates")}) {
        server_->addFault(fault);
        EXPECT_THROW(awaitTask(repo().syncAndCacheAllTaxes()), AppException);
        EXPECT_EQ(awaitTask(dao().getAllTaxRates()).size(), 2);
    }

    // With an empty cache the dropdown gets the refresh's error, not an empty list.
    awaitTask(dao().replaceAll({}));
    // Stopping the server matters only because the cache was emptied just before; with rows
    // stored, the dropdown would not ask it at all.
    server_->stop();
    try {
        awaitTask(repo().getAllTaxesForDropdown());
        FAIL() << "expected the refresh's failure";
    } catch (const AppException& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST_F(TaxRatesTest, TheTableRefusesDuplicatesAndBadFlagsAsAWhole)
{
    // A server id twice in one batch fails the batch: nothing is stored.
    EXPECT_THROW(cache({rate(1, QStringLiteral("A"), 1), rate(2, QStringLiteral("B"), 2), rate(1, QStringLiteral("C"), 3)}),
                 DatabaseException);
    EXPECT_TRUE(awaitTask(dao().getAllTaxRates()).isEmpty());
    awaitTask(dao().replaceAll({})); // an empty copy

    AppDatabase& db = container().read(localDatabaseProvider);
    // Uses plain SQL because a TaxRate flag is either true or false and cannot carry the 2 that
    // the table has to refuse. The other values are valid, so the flag alone causes the failure.
    auto badFlag = [](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO tax_rates_table (server_id, name, amount, is_tax_group, for_tax_group) "
                                 "VALUES (5, 'X', 1.0, 2, 0)"));
    };
    EXPECT_THROW(awaitTask(db.run(badFlag)), DatabaseException);

    // A row without business or creator stores nulls, and its companion
    // without a server id cannot be inserted.
    TaxRatesTableCompanion noServerId = TaxRateRepository::toCompanion(rate(1, QStringLiteral("A"), 1));
    // An empty Value means the column is absent, which is not the same as null or zero. It is
    // refused with a DataException, unlike the DatabaseException raised by duplicates and bad
    // flags.
    noServerId.serverId = Value<qint64>();
    EXPECT_THROW(awaitTask(dao().replaceAll({noServerId})), DataException);
    cache({rate(8, QStringLiteral("Plain"), 3)});
    const TaxRateDbEntity row = awaitTask(dao().getAllTaxRates()).first();
    EXPECT_FALSE(row.businessId.has_value());
    // The stored row has a local id of its own besides the server id, which is why lookups
    // elsewhere go through byServerId().
    EXPECT_TRUE(taxRatesTable.text(row).startsWith(QStringLiteral("TaxRateDbEntity(localId: ")));
    EXPECT_TRUE(taxRatesTable.json(row).value(QStringLiteral("createdBy")).isNull());
}


// Both tasks run side by side; the test waits for each to end.
QCoro::Task<void> refreshInto(TaxRateRepository& repository, bool* done, QString* failure)
{
    // The failure is caught and handed over as text, because the caller polls the flag and does
    // not await the task. The flag is set last on both paths, so once it is true the text is
    // final. Both pointers must stay valid until then.
    try {
        co_await repository.syncAndCacheAllTaxes();
    } catch (const std::exception& e) {
        *failure = QString::fromUtf8(e.what());
    }
    *done = true;
}

TEST_F(TaxRatesTest, TheFormsWritesGoToTheServerAndRefreshTheCache)
{
    awaitTask(repo().create(QJsonObject{{QStringLiteral("name"), QStringLiteral("GST")}, {QStringLiteral("amount"), 5},
                                        {QStringLiteral("for_tax_group"), true}}));
    // The server assigns the id, so the new row is looked up by name. The JSON value true arrives
    // there as 1.
    const auto stored = serverRow("SELECT id, amount, for_tax_group FROM tax_rates WHERE name = 'GST'");
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("amount")).toDouble(), 5.0);
    EXPECT_EQ(stored->value(QStringLiteral("for_tax_group")).toInt(), 1);
    const int id = stored->value(QStringLiteral("id")).toInt();
    EXPECT_EQ(names(awaitTask(repo().getAllTaxesForDropdown())), (QStringList{"GST", "VAT 19%", "VAT 7%"}));

    const TaxRate gst = TaxRateRepository::byServerId(awaitTask(dao().getAllTaxRates())).value(id);
    // Name and flag are sent along unchanged; only the amount moves, from 5 to 6.5. The read below
    // goes to the cache, so it also shows that the update refreshed it.
    awaitTask(repo().update(gst.id, QJsonObject{{QStringLiteral("name"), gst.name}, {QStringLiteral("amount"), 6.5},
                                                {QStringLiteral("for_tax_group"), gst.forTaxGroup}}));
    EXPECT_DOUBLE_EQ(TaxRateRepository::byServerId(awaitTask(dao().getAllTaxRates())).value(id).amount, 6.5);

    // Taken right before the delete, so the difference of one is exactly the refresh that follows
    // it.
    const int listsBefore = listRequests();
    awaitTask(repo().remove(id));
    EXPECT_EQ(listRequests(), listsBefore + 1);
    EXPECT_FALSE(TaxRateRepository::byServerId(awaitTask(dao().getAllTaxRates())).contains(id));
    // The server marks a deleted rate through deleted_at, so the query looks for a row that is
    // still live, not for any row.
    EXPECT_FALSE(serverRow("SELECT id FROM tax_rates WHERE id = ? AND deleted_at IS NULL", {qint64(id)}));
}

TEST_F(TaxRatesTest, AChangeTheServerSavedIsReportedSavedWhenTheRefreshAfterItFails)
{
    awaitTask(repo().syncAndCacheAllTaxes());
    // Limited to GET so that the create itself gets through and only the refresh after it fails.
    // Without the limit, the fault would hit the create.
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/tax-rates").onlyFor("GET"));
    // The saved record is returned although the refresh failed. If this threw, a caller could take
    // the rate for unsaved and create it a second time.
    const TaxRate created = awaitTask(repo().create(
        QJsonObject{{QStringLiteral("name"), QStringLiteral("Excise")}, {QStringLiteral("amount"), 2}}));
    EXPECT_EQ(created.name, QStringLiteral("Excise"));
    EXPECT_TRUE(serverRow("SELECT id FROM tax_rates WHERE name = 'Excise'"));
    EXPECT_EQ(awaitTask(dao().getAllTaxRates()).size(), 2) << "the cache stays as it was";
    awaitTask(repo().syncAndCacheAllTaxes());
    EXPECT_EQ(awaitTask(dao().getAllTaxRates()).size(), 3) << "the next refresh brings it";
}

TEST_F(TaxRatesTest, ARefusedWriteChangesNothingAndSaysWhy)
{
    // Fills the cache, so the dropdown reads in the loop are answered locally and cannot hide a
    // change by fetching the list again.
    awaitTask(repo().syncAndCacheAllTaxes());
    const QJsonObject body{{QStringLiteral("name"), QStringLiteral("X")}, {QStringLiteral("amount"), 1}};
    struct Case {
        const char* what;
        // Holds a function, not a task, because a QCoro task starts running as soon as it is
        // created. This way the write begins only at c.write(), after its fault has been added.
        // The lambdas capture by reference and must outlive their coroutines, which the array
        // ensures.
        std::function<QCoro::Task<void>()> write;
        std::optional<sandbox::FaultRule> fault;
        QString message; // empty: any
    };
    TaxRateRepository& r = repo();
    // Rate 2 is in use by products on the server, while 999 does not exist there. The 201 case
    // shows that an update does not accept every success status; its message stays empty, so any
    // text will do.
    const Case cases[] = {
        {"delete of a rate products use", [&]() -> QCoro::Task<void> { co_await r.remove(2); }, std::nullopt,
         QStringLiteral("This tax rate is used by products.")},
        {"delete of a rate the server does not know", [&]() -> QCoro::Task<void> { co_await r.remove(999); },
         std::nullopt, QStringLiteral("Tax rate not found.")},
        {"update of a rate the server does not know",
         [&]() -> QCoro::Task<void> { co_await r.update(999, body); }, std::nullopt,
         QStringLiteral("Tax rate not found.")},
        {"update answered 201", [&]() -> QCoro::Task<void> { co_await r.update(1, body); },
         sandbox::FaultRule::fail(201, 1, "/tax-rates").onlyFor("PUT"), QString()},
        {"create refused", [&]() -> QCoro::Task<void> { co_await r.create(QJsonObject{}); }, std::nullopt,
         QStringLiteral("The name field is required.")},
    };
    for (const Case& c : cases) {
        // Added right before its own write and good for one PUT, so it touches neither the
        // dropdown read nor the next case.
        if (c.fault)
            server_->addFault(*c.fault);
        const int lists = listRequests();
        try {
            awaitTask(c.write());
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const AppException& e) {
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message) << c.what;
            }
        }
        EXPECT_EQ(listRequests(), lists) << c.what << ": no refresh after a refusal";
        EXPECT_EQ(names(awaitTask(repo().getAllTaxesForDropdown())), (QStringList{"VAT 19%", "VAT 7%"})) << c.what;
    }
    // The refused delete must not have marked the rate on the server either.
    EXPECT_TRUE(serverRow("SELECT id FROM tax_rates WHERE id = 2 AND deleted_at IS NULL"));

    EXPECT_EQ(awaitTask(dao().getAllTaxRates()).size(), 2);
}

TEST_F(TaxRatesTest, RefreshesRunningSideBySideLeaveOneCompleteCopy)
{
    // Both lists are on the wire at once; each replaces the cache in a transaction of its own.
    server_->addFault(sandbox::FaultRule::delay(150, "/tax-rates", 2));
    // These four outlive both tasks, which write to them through pointers until the wait below has
    // seen both flags.
    bool firstDone = false;
    bool secondDone = false;
    QString firstFailure;
    QString secondFailure;
    // The call runs up to its first suspension and then returns, so the second refresh starts
    // while the first still waits for its delayed reply.
    auto first = refreshInto(repo(), &firstDone, &firstFailure);
    auto second = refreshInto(repo(), &secondDone, &secondFailure);
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }, 10000));
    EXPECT_TRUE(firstFailure.isEmpty()) << firstFailure.toStdString();
    EXPECT_TRUE(secondFailure.isEmpty()) << secondFailure.toStdString();
    // Two requests show that the refreshes are not merged into one.
    EXPECT_EQ(listRequests(), 2);
    // Two rows, not four: whichever refresh finishes last replaces the other's copy instead of
    // adding to it.
    EXPECT_EQ(awaitTask(dao().getAllTaxRates()).size(), 2);
}
} // namespace
