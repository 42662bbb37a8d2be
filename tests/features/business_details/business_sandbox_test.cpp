/*
 * Runs the business feature through its providers against the sandbox server and a database file:
 * download, offline restart, retries, permissions, location changes and the initial sync step. Two
 * calls make up a signed-in user: signIn opens the session with the server, and markSignedIn sets
 * the state that the profile provider follows. Tests that talk straight to a repository need just
 * the first. Server faults and changed server data must be in place before the profile is first
 * read, because that read is what meets them.
 */
#include "business_sandbox_fixture.h"
#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/sync/business_sync_steps.h"
#include "features/business_locations/providers/business_location_providers.h"

#include <QFile>
#include <QJsonArray>

using namespace businesstest;

namespace {

// Money follows the UI language, which the application sets as the default locale.
struct DefaultLocale {
    // The member below is initialized before this body runs, so it still captures the locale that
    // was the default until now.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Puts the earlier default back, so one test's language does not leak into the next. The
    // object must be a named variable: a temporary would restore the locale at the end of its own
    // statement.
    ~DefaultLocale() { QLocale::setDefault(saved); }
    QLocale saved;
};

// Waits until the provider has settled, including any pauses between retries. Signed out, the
// result is empty.
std::optional<BusinessDetails> profileOf(ProviderContainer& container)
{
    return await(container.read(businessDetailsProvider).future());
}

// The request uses keys with underscores, such as location_id, while the model read back calls the
// same value locationId.
QJsonObject locationBody(const QString& name)
{
    return QJsonObject{{"name", name}, {"location_id", "BL-T"}, {"city", "Kiel"}, {"state", "SH"},
                       {"country", "Germany"}, {"zip_code", "24103"}};
}

} // namespace

TEST_F(BusinessSandboxTest, TheProfileAndLocationsDownloadAndSurviveARestartOffline)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    signIn();
    markSignedIn();
    const std::optional<BusinessDetails> online = profileOf(container());
    ASSERT_TRUE(online);
    EXPECT_EQ(online->name, QStringLiteral("Morning Harbour Store"));
    EXPECT_EQ(online->locations.size(), 2);
    // The euro profile's "." groups and "," decimals are stored, not shown.
    EXPECT_EQ(online->currency->thousandSeparator, QStringLiteral("."));
    EXPECT_EQ(currentMoneyFormat(container()).format(1234.5), QStringLiteral("€ 1,234.50"));
    EXPECT_EQ(await(container().read(businessLocationsProvider).future()).size(), 2);

    // The program restarts without a connection and without the server.
    container_.reset();
    // With the server stopped, whatever is read from here on can only come from the database file.
    server_->stop();
    container_ = makeContainer();
    setConnected(false);
    // The sign-in state was set on the old container and went with it, so the new one has to be
    // told again.
    markSignedIn();
    const std::optional<BusinessDetails> offline = profileOf(container());
    ASSERT_TRUE(offline);
    // Compared with the values downloaded before the restart, so the test does not depend on what
    // the sandbox holds in these fields.
    EXPECT_EQ(offline->id, online->id);
    EXPECT_EQ(offline->currency, online->currency);
    EXPECT_EQ(offline->posSettings, online->posSettings);
    // Rounded to two decimals, with the minus sign ahead of the symbol.
    EXPECT_EQ(currentMoneyFormat(container()).format(-9876.555), QStringLiteral("-€ 9,876.56"));

    const QList<BusinessLocation> locations = await(container().read(businessLocationsProvider).future());
    ASSERT_EQ(locations.size(), 2);
    EXPECT_EQ(locations[0].name, QStringLiteral("Main Store"));
    EXPECT_EQ(locations[1].locationId, QStringLiteral("BL0002"));
}

TEST_F(BusinessSandboxTest, TheProfilesSecretsNeverReachTheLocalFile)
{
    // Plants secrets with unmistakable values in the server's own database before the download.
    // json() makes SQLite insert the settings as objects; plain text would be stored as a quoted
    // string.
    server_->database().exec(
        "UPDATE business SET settings_json = json_set(settings_json, '$.woocommerceWhOcSecret', 'whsec-123', "
        "'$.emailSettings', json('{\"mail_host\":\"smtp.test\",\"mail_password\":\"pw-456\"}'), "
        "'$.smsSettings', json('{\"sms_service\":\"nexmo\",\"nexmo_key\":\"key-789\"}')) WHERE id = 1");
    signIn();
    markSignedIn();
    const std::optional<BusinessDetails> profile = profileOf(container());
    ASSERT_TRUE(profile);
    // Shows that the planted settings did arrive; otherwise finding no secret in the file would
    // mean nothing.
    EXPECT_EQ(profile->emailSettings->value("mail_host").toString(), QStringLiteral("smtp.test"));
    container_.reset(); // closes the database

    QFile file(dir_.filePath(QStringLiteral("client.sqlite")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // In write-ahead mode recent changes may still be in this second file. SQLite usually removes
    // it on a clean close, so its absence is not a failure.
    QFile wal(dir_.filePath(QStringLiteral("client.sqlite-wal")));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    // The host is found as plain bytes, so a stored secret would be found the same way.
    EXPECT_TRUE(bytes.contains("smtp.test"));
    for (const char* secret : {"whsec-123", "pw-456", "key-789"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
}

// At the first sign-in there is no copy to fall back to: a failed read of the
// business (an unreadable answer, a server failure) is tried again after a
// pause, and the profile comes without a restart.
TEST_F(BusinessSandboxTest, AFailedFirstReadOfTheBusinessIsTriedAgain)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    signIn();
    // Two faults limited to this path, each striking once. They are added before markSignedIn, so
    // the first read runs into them.
    server_->addFault(sandbox::FaultRule::malformed(1, "/business-details"));
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/business-details"));
    markSignedIn();
    const std::optional<BusinessDetails> profile = profileOf(container());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, QStringLiteral("Morning Harbour Store"));
    // Two failed tries and the one that succeeded.
    EXPECT_EQ(server_->stats().requestCount("/business-details"), 3);
}

// A sign-out during the pause before the next try ends that try: the
// signed-out session asks the server nothing more, and the repository it
// would have asked may be gone by then (the end of the program, or of a test).
TEST_F(BusinessSandboxTest, ASignOutDuringTheRetryPauseEndsTheRetries)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    signIn();
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/business-details"));
    markSignedIn();
    // Starts the read without waiting for it. Waiting, as profileOf does, would last until the
    // retry had succeeded, and the sign-out could no longer fall into the pause.
    container().read(businessDetailsProvider);
    // Looks for the failed request in the server's own log, so the test does not have to guess at
    // a delay.
    ASSERT_TRUE(waitUntil([&] {
        const auto requests = server_->stats().requests();
        return std::any_of(requests.begin(), requests.end(), [](const sandbox::RequestRecord& r) {
            return r.path.find("/business-details") != std::string::npos && r.status == 500;
        });
    }));
    // The server may log the 500 before the client has handled it. Running the pending events lets
    // the answer arrive, so the sign-out comes after the failure.
    runDueEvents();
    markSignedOut();
    EXPECT_FALSE(profileOf(container()).has_value());

    // The next sign-in's own read fails once too and is tried again after
    // its pause: by then the first session's pause has long passed.
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/business-details"));
    markSignedIn();
    const std::optional<BusinessDetails> profile = profileOf(container());
    ASSERT_TRUE(profile);
    // One request from the first session and two from the second, the failed one and its retry. A
    // fourth would mean that the first session's retry had still gone out.
    EXPECT_EQ(server_->stats().requestCount("/business-details"), 3);
}

TEST_F(BusinessSandboxTest, SignedOutThereIsNoProfileAndNoRequest)
{
    const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    markSignedOut();
    // Compared with a count taken beforehand, not with zero, so requests made during the set-up do
    // not matter.
    const auto requestsBefore = server_->stats().requests().size();
    EXPECT_FALSE(profileOf(container()).has_value());
    // Without a profile there is no currency, so the amount is shown without a symbol but still
    // with two decimals.
    EXPECT_EQ(currentMoneyFormat(container()).format(5), QStringLiteral("5.00"));
    EXPECT_EQ(server_->stats().requests().size(), requestsBefore);
}

TEST_F(BusinessSandboxTest, APermissionProfileLimitsTheOfferedLocations)
{
    signIn();
    markSignedIn();
    // Loading the profile also fills the location table, which the DAO reads below. Without it
    // each case would give an empty list.
    ASSERT_TRUE(profileOf(container()));
    struct Case {
        const char* what;
        QJsonObject profile;
        QList<int> ids;
    };
    // No list means no limit, while an empty list, or one with nothing but null ids, permits
    // nothing. A superadmin gets locations 1 and 2 although the list names just 2, and id 77 is
    // ignored because no such location is stored.
    const std::vector<Case> cases{
        {"superadmin", {{"isSuperadmin", true}, {"permittedLocations", QJsonArray{QJsonObject{{"id", 2}}}}}, {1, 2}},
        {"no list", {{"roles", QJsonArray{"Cashier"}}}, {1, 2}},
        {"empty list", {{"permittedLocations", QJsonArray()}}, {}},
        {"only null ids", {{"permittedLocations", QJsonArray{QJsonObject{{"id", QJsonValue::Null}}}}}, {}},
        {"some stored", {{"permittedLocations", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", 77}}}}}, {2}},
    };
    LocationDao& dao = container().read(locationDaoProvider);
    for (const Case& c : cases) {
        QList<int> ids;
        for (const BusinessLocation& l : await(permittedLocations(dao, c.profile)))
            ids << l.id;
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    // A flag or an id of the wrong kind is an error, so a malformed profile neither opens nor
    // closes anything by accident.
    EXPECT_THROW(await(permittedLocations(dao, {{"isSuperadmin", "yes"}})), AppException);
    EXPECT_THROW(await(permittedLocations(dao, {{"permittedLocations", QJsonArray{QJsonObject{{"id", "2"}}}}})), AppException);

    // Through the provider, with a loader installed by the users feature.
    container().overrideWith(userAuthProfileSourceProvider,
                             std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                 [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                     co_return QJsonObject{{"permittedLocations", QJsonArray{QJsonObject{{"id", 1}}}}};
                                 }}));
    // Drops a list built under the earlier profile, so the next read applies the new limit.
    container().invalidate(businessLocationsProvider);
    const auto mine = await(container().read(businessLocationsProvider).future());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].id, 1);
}

TEST_F(BusinessSandboxTest, AnAdministratorAddsEditsTogglesAndDeletesALocation)
{
    signIn();
    BusinessLocationRepository& repository = container().read(businessLocationRepositoryProvider);

    // The body says nothing about being active, yet the new location comes back active.
    const BusinessLocation created = await(repository.createBusinessLocation(locationBody("Harbour Depot")));
    EXPECT_EQ(created.name, QStringLiteral("Harbour Depot"));
    EXPECT_TRUE(created.isActive);
    auto page = await(repository.getBusinessLocations());
    // The two locations of the sandbox and the new one.
    EXPECT_EQ(page.data.size(), 3);

    // Sends just the name; the city checked below shows that fields left out of an update keep
    // their values.
    const BusinessLocation edited = await(repository.updateBusinessLocation(created.id, {{"name", "Harbour Depot 2"}}));
    EXPECT_EQ(edited.name, QStringLiteral("Harbour Depot 2"));
    EXPECT_EQ(edited.city, QStringLiteral("Kiel"));

    // One call serves both directions: it flips the current state, so calling it twice leads back
    // to active.
    const BusinessLocation off = await(repository.activateDeactivateLocation(created.id));
    EXPECT_FALSE(off.isActive);
    const BusinessLocation on = await(repository.activateDeactivateLocation(created.id));
    EXPECT_TRUE(on.isActive);

    await(repository.deleteBusinessLocation(created.id));
    page = await(repository.getBusinessLocations());
    EXPECT_EQ(page.data.size(), 2);
    // The id was valid until the deletion, so this also shows that the location is really gone.
    // The message names the id.
    EXPECT_EQ(failureOf(repository.updateBusinessLocation(created.id, {{"name", "Gone"}})),
              QStringLiteral("Business location with ID %1 not found for update.").arg(created.id));
    // A creation without a name is refused, and the caller gets the reason as readable text.
    EXPECT_EQ(failureOf(repository.createBusinessLocation({{"city", "Kiel"}})), QStringLiteral("The name field is required."));
}

TEST_F(BusinessSandboxTest, ACashierMayListButNotChangeLocations)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    BusinessLocationRepository& repository = container().read(businessLocationRepositoryProvider);
    EXPECT_FALSE(await(repository.getBusinessLocations()).data.isEmpty());
    const QString failure = failureOf(repository.createBusinessLocation(locationBody("Nope")));
    // failureOf gives this marker when the task succeeds, so any other text means a refusal,
    // whatever its wording.
    EXPECT_NE(failure, QStringLiteral("<no failure>"));
    // Still two: the refused creation left nothing behind on the server.
    EXPECT_EQ(await(repository.getBusinessLocations()).data.size(), 2);
}

TEST_F(BusinessSandboxTest, TheInitialSyncStepHandsOnLocationsAndBusinessId)
{
    signIn();
    // A registry of its own, so the steps counted below are those this one call registers.
    SyncRegistry registry;
    registerBusinessSyncSteps(registry);
    const QList<InitialSyncStep> steps = registry.steps(InitialSyncPhase::Business);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].key, QStringLiteral("sync_step_fetching_business"));

    // The step needs a Ref: run it from a provider's build.
    InitialSyncRun run;
    // Declared after the run it fills, and optional because the task is created inside the
    // provider's build but awaited outside it.
    std::optional<QCoro::Task<void>> task;
    const Provider<int> runner{QStringLiteral("stepRunner"), [&](Ref& ref) {
                                   task.emplace(steps[0].task(ref, run));
                                   return std::make_unique<int>(0);
                               }};
    // Reading the provider runs its build, which puts the task in place. Awaiting before this line
    // would use an empty optional.
    container().read(runner);
    await(std::move(*task));
    // The step has no return value; it hands its results on by filling the run, with the locations
    // as raw JSON objects.
    EXPECT_EQ(run.businessId, 1);
    EXPECT_EQ(run.locations.size(), 2);
    EXPECT_EQ(run.locations[0].toObject().value("name").toString(), QStringLiteral("Main Store"));
}
