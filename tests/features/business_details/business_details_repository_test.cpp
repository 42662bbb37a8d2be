/*
 * Runs the business details repository against a scripted server and a real database file, and
 * checks what it returns, what it stores and what it falls back to. A test queues an answer,
 * fetches the profile, then looks at the stored rows through SQL or the DAO. A successful online
 * fetch strips the secrets and stores the profile and its locations; offline, or when the server
 * fails, the stored copy is returned if there is one. Queued answers are used up by requests, so a
 * fetch without one fails like a refused connection.
 */
#include "business_profile_json.h"
#include "core/database/connection.h"
#include "features/business_details/database/business_details_dao.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/business_test_support.h"
#include "features/business_locations/database/location_dao.h"

#include <QJsonArray>

using namespace businesstest;

namespace {

class BusinessDetailsRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        // A fatal failure here makes Google Test skip the test body, which would otherwise use
        // objects that were never created.
        ASSERT_TRUE(dir_.isValid());
        db_ = openBusinessDatabase(dir_.filePath("db.sqlite"));
        detailsDao_ = std::make_unique<BusinessDetailsDao>(*db_);
        locationDao_ = std::make_unique<LocationDao>(*db_);
        service_ = std::make_unique<BusinessService>(*server_.client);
        // The repository gets a function rather than a value, so a test can change online_ later
        // and the next fetch sees it.
        repository_ = std::make_unique<BusinessDetailsRepository>(*service_, [this] { return online_; }, *detailsDao_,
                                                                  *locationDao_);
    }

    void answerProfile(const QJsonObject& profile) { server_.answer(200, QJsonObject{{"data", profile}}); }
    static QJsonObject profile() { return QJsonDocument::fromJson(kFullProfileJson).object(); }

    // A query without a value gives an empty string, so a check that something is absent needs
    // another one showing that the text was read at all.
    QString columnText(const QString& sql)
    {
        return db_->runBlocking([sql](Connection& c) {
            const auto v = c.scalar(sql);
            return v ? v->toString() : QString();
        });
    }
    qint64 count(const QString& sql)
    {
        // Dereferences the result at once, so the query must yield a value. COUNT(*) does even on
        // an empty table; a plain column needs its row to exist.
        return db_->runBlocking([sql](Connection& c) { return c.scalar(sql)->toInt64(); });
    }

    // Destroyed from the bottom up: the repository goes before the service and the DAOs it uses,
    // the DAOs before the database, and the database before the folder that holds its file.
    QTemporaryDir dir_;
    ScriptedClient server_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<BusinessDetailsDao> detailsDao_;
    std::unique_ptr<LocationDao> locationDao_;
    std::unique_ptr<BusinessService> service_;
    std::unique_ptr<BusinessDetailsRepository> repository_;
    bool online_ = true;
};

} // namespace

TEST_F(BusinessDetailsRepositoryTest, OnlineTheServersProfileIsReturnedAndKeptWithoutSecrets)
{
    answerProfile(profile());
    const BusinessDetails fetched = await(repository_->fetchBusinessDetails());
    EXPECT_EQ(fetched.name, QStringLiteral("Morning Harbour Store"));
    EXPECT_EQ(fetched.locations.size(), 2);
    EXPECT_EQ(server_.lastRequest().path, QStringLiteral("/business-details"));
    // The profile handed to the caller is stripped too, not just the stored one, so online and
    // offline results can be equal.
    EXPECT_FALSE(fetched.woocommerceWhOcSecret.has_value());

    // Nothing secret reaches the file, in any column.
    const QString everything = columnText(QStringLiteral(
        "SELECT group_concat(COALESCE(pos_settings,'') || COALESCE(email_settings,'') || COALESCE(sms_settings,'') || "
        "COALESCE(woocommerce_wh_oc_secret,'') || COALESCE(woocommerce_wh_ou_secret,'') || "
        "COALESCE(woocommerce_wh_or_secret,'')) FROM business_details"));
    // The mail host shows that the settings were stored and read back, without which the absences
    // below would prove nothing. COALESCE in the query matters for the same reason: one null
    // column would turn the whole joined text into null.
    EXPECT_TRUE(everything.contains(QStringLiteral("smtp.example.test")));
    for (const char* secret : {"wh-oc", "wh-ou", "wh-or", "hunter2", "nx-key", "nx-secret", "tw-token", "pv-1", "sk_live"})
        EXPECT_FALSE(everything.contains(QString::fromLatin1(secret))) << secret;

    // The locations with the server's active flag.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM business_locations")), 2);
    // Reads the flag itself, not a number of rows: location 2 is inactive in the profile.
    EXPECT_EQ(count(QStringLiteral("SELECT is_active FROM business_locations WHERE id = 2")), 0);

    // Offline after that: the stored copy, equal but for what has no column.
    online_ = false;
    const BusinessDetails stored = await(repository_->fetchBusinessDetails());
    // The one request is from the online fetch above.
    EXPECT_EQ(server_.state->requests.size(), 1) << "no server call offline";
    BusinessDetails expected = fetched;
    // Locations are kept in their own table and are not put back into the profile when it is read
    // offline.
    expected.locations.clear();
    expected.printers = QJsonArray();
    expected.taxRates.clear();
    EXPECT_EQ(stored, expected);
}

TEST_F(BusinessDetailsRepositoryTest, OfflineWithoutACopyFailsWithTheOfflineMessage)
{
    online_ = false;
    // No fetch has run before, so the table is empty and the offline branch has nothing to return.
    EXPECT_EQ(failureOf(repository_->fetchBusinessDetails()),
              QStringLiteral("Error reading local data: Exception: Offline: Business details are not available locally."));
    EXPECT_TRUE(server_.state->requests.isEmpty());
}

TEST_F(BusinessDetailsRepositoryTest, AFailingServerFallsBackToTheCopyOrStands)
{
    struct Case {
        const char* what;
        int status;
        QJsonObject body;
        QString failure;
    };
    // An answer with status 200 that still cannot be used, because the reader needs this key.
    QJsonObject noPrecision = profile();
    noPrecision.remove("currencyPrecision");
    // A status of 200 is not enough: data must be an object. A message in the body is preferred
    // over the general text with the status. An unreadable profile reports the reader's own
    // message, without the usual prefix.
    const std::vector<Case> cases{
        {"data is a list", 200, {{"data", QJsonArray()}}, "Failed to load business details: Failed to fetch business details (Status: 200)"},
        {"data is a list, with a message", 200, {{"data", QJsonArray()}, {"message", "Nope"}}, "Failed to load business details: Nope"},
        {"server error", 503, {{"message", "Maintenance"}}, "Failed to load business details: Maintenance"},
        {"profile without a required key", 200, {{"data", noPrecision}}, "Error reading key 'currencyPrecision': expected a number, got Null"},
    };
    // First pass, with nothing stored: each failure reaches the caller. Since the later cases fail
    // too, no earlier one has left a copy behind.
    for (const Case& c : cases) {
        server_.answer(c.status, c.body);
        EXPECT_EQ(failureOf(repository_->fetchBusinessDetails()), c.failure) << c.what;
    }
    // The loop has used up its answers, so this request meets no server at all.
    EXPECT_EQ(failureOf(repository_->fetchBusinessDetails()), QStringLiteral("Failed to load business details: Connection refused"));

    answerProfile(profile());
    await(repository_->fetchBusinessDetails());
    // Second pass with the same answers, now with a copy stored: the caller gets profile 1 and
    // does not see the failure.
    for (const Case& c : cases) {
        server_.answer(c.status, c.body);
        EXPECT_EQ(await(repository_->fetchBusinessDetails()).id, 1) << c.what;
    }
}

TEST_F(BusinessDetailsRepositoryTest, ANewProfileReplacesTheStoredLocations)
{
    QJsonObject first = profile();
    answerProfile(first);
    await(repository_->fetchBusinessDetails());

    QJsonObject second = profile();
    // Location 2 is in both profiles, 1 is dropped and 5 is new, so updating, removing and adding
    // are covered by one fetch.
    second.insert("locations", QJsonArray{QJsonObject{{"id", 2}, {"name", "Kiosk"}}, QJsonObject{{"id", 5}, {"name", "New"}}});
    answerProfile(second);
    await(repository_->fetchBusinessDetails());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM business_locations WHERE id IN (2, 5)")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM business_locations WHERE id = 1")), 0);
    // The profile keeps its id, so its row is updated and no second one appears.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM business_details")), 1);

    // A profile that lists no location leaves the stored ones alone.
    QJsonObject none = profile();
    none.remove("locations");
    answerProfile(none);
    await(repository_->fetchBusinessDetails());
    // Still 2 and 5: an absent list is taken as no information, not as an order to delete.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM business_locations")), 2);
}

TEST_F(BusinessDetailsRepositoryTest, StoredTextsThatDoNotDecodeReadAsNone)
{
    answerProfile(profile());
    await(repository_->fetchBusinessDetails());
    // Damages a valid row behind the repository's back, each text in its own way: an array where a
    // map belongs, broken JSON, a number among the module names, and a currency without its
    // required keys.
    db_->runBlocking([](Connection& c) {
        c.execute(QStringLiteral("UPDATE business_details SET pos_settings = '[1,2]', custom_labels = '{broken', "
                                 "enabled_modules = '[\"a\", 1]', currency = '{\"id\": 1}', weighing_scale_setting = ''"));
    });
    const auto row = await(detailsDao_->getBusinessDetails());
    ASSERT_TRUE(row);
    // Converts the row directly, because a fetch would go to the server first. The same mistakes
    // in a server answer fail the read, but here a bad column costs just its own field, so the
    // stored profile can still be opened.
    const BusinessDetails b = BusinessDetailsRepository::convertDbEntityToModel(*row);
    EXPECT_FALSE(b.posSettings.has_value());
    EXPECT_FALSE(b.customLabels.has_value());
    EXPECT_FALSE(b.enabledModules.has_value());
    EXPECT_FALSE(b.currency.has_value());
    EXPECT_FALSE(b.weighingScaleSetting.has_value());
    // An untouched column still decodes, so the damage does not spread.
    EXPECT_TRUE(b.refNoPrefixes.has_value());
}

TEST_F(BusinessDetailsRepositoryTest, TheDaoRefusesANewRowWithoutItsRequiredColumns)
{
    EXPECT_FALSE(await(detailsDao_->getBusinessDetails()).has_value());
    BusinessDetails b = BusinessDetails::fromJson(profile());
    // Carries 750 milliseconds, to show below what the column keeps of a time.
    b.startDate = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30, 750));
    const BusinessDetailsTableCompanion full = BusinessDetailsRepository::toCompanion(b, QDateTime::currentDateTime());

    // The same companion is tried twice: as a new row it is refused for its missing columns, as a
    // change to an existing row it is enough.
    BusinessDetailsTableCompanion partial;
    partial.id = 1;
    partial.name = QStringLiteral("Only a name");
    EXPECT_THROW(await(detailsDao_->upsertBusinessDetails(partial)), DataException);
    // The refusal leaves no half-filled row behind.
    EXPECT_FALSE(await(detailsDao_->getBusinessDetails()).has_value());

    await(detailsDao_->upsertBusinessDetails(full));
    await(detailsDao_->upsertBusinessDetails(partial)); // an update of the stored row
    const auto row = await(detailsDao_->getBusinessDetails());
    EXPECT_EQ(row->name, QStringLiteral("Only a name"));
    // A slot the update left unset keeps the value from the full row.
    EXPECT_EQ(row->timeFormat, 24);
    // The time 10:15:30.750 comes back as 10:15:30: the column stores whole seconds.
    EXPECT_EQ(row->startDate, QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30)));
}
