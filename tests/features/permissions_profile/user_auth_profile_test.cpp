/*
 * Runs the profile's provider, repository and service against a settings database in a temporary
 * directory and an HTTP client whose interceptor replies itself. The fixture puts both into a
 * provider container; a test then sets the answer, the connectivity and the signed-in user, and
 * asks at one of the three levels. Kept copies live in one settings row of JSON keyed by user id,
 * which the tests read back or plant directly. The request counter tells whether the server was
 * asked or the kept copy was used.
 */
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/app_settings_table.h"
#include "core/database/database_providers.h"
#include "core/database/schema.h"
#include "core/database/session_settings.h"
#include "core/http/api_client.h"
#include "core/http/api_interceptor.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/services_test_support.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/permissions_profile/service/user_auth_profile_service.h"
#include "core/database/core_dao_providers.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Answers every request with one canned answer, without a network.
class CannedAnswer : public ApiInterceptor
{
public:
    // The answer in force when a request arrives; tests change it between requests through
    // answer().
    int status = 200;
    QByteArray body;
    // Goes up before the status is looked at, so rejected requests count too.
    int requests = 0;

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override
    {
        ++requests;
        ApiResponse response;
        response.statusCode = status;
        response.request = request;
        response.setBody(body);
        // A status that isOk() refuses leaves as an error carrying the response, so the message in
        // its body can still reach the service's failure text.
        if (!response.isOk())
            co_return RequestStep::reject(ApiError::badResponse(response));
        co_return RequestStep::resolve(response);
    }
};

// Text that does not parse gives an empty object instead of an error, so a slip in an expected
// value shows up as a comparison with {}.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

QStringList textsOfRoles(const QJsonObject& profile) { return user_auth_profile::texts(profile, QStringLiteral("roles")); }

// Runs the event loop in short slices until the condition holds or the time is up. The condition
// is asked once more at the end, so one that came true during the last slice still counts.
bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
} // namespace

class UserAuthProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Some tests search the log and one counts an entry in it, so what earlier tests wrote
        // must be gone.
        testLog().clear();
        ASSERT_TRUE(dir_.isValid());
        auto schema = std::make_shared<Schema>(1);
        schema->table(appSettingsTable);
        container_.overrideWith(localDatabaseProvider,
                                std::make_unique<AppDatabase>(DatabaseOptions{dir_.filePath("db.sqlite"), schema}));
        auto client = std::make_unique<ApiClient>(ApiClientOptions{QStringLiteral("http://127.0.0.1:9")});
        auto canned = std::make_unique<CannedAnswer>();
        // The pointer is taken before the move, because afterwards the client owns the
        // interceptor.
        canned_ = canned.get();
        client->addInterceptor(std::move(canned));
        container_.overrideWith(dioProvider, std::move(client));
        // Online and signed in as kUser is the starting point; a test that needs something else
        // changes it before asking for the profile.
        setConnectivity(ConnectivityState::data(ConnectivityResult::ethernet));
        signInAs(kUser);
    }

    static constexpr qint64 kUser = 7;

    // What the sign-in leaves in the settings for the repository to read.
    void signInAs(qint64 user)
    {
        QCoro::waitFor(settings().setValue(session_settings::kIsLoggedIn, QStringLiteral("true")));
        QCoro::waitFor(settings().setValue(session_settings::kCurrentUserId, QString::number(user)));
    }
    // Removes the signed-in flag but leaves the user id in the settings, so the id alone must not
    // count as a sign-in.
    void signOut() { QCoro::waitFor(settings().deleteValue(session_settings::kIsLoggedIn)); }

    void setConnectivity(ConnectivityState state) { container_.read(connectivityStateProvider).set(state); }
    void answer(int status, const QByteArray& body)
    {
        canned_->status = status;
        canned_->body = body;
    }
    AppSettingsDao& settings() { return container_.read(appSettingsDaoProvider); }
    // Replaces the whole row, the copies of other users included.
    void cache(const QString& text) { QCoro::waitFor(settings().setValue(user_auth_profile::kCacheKey, text)); }
    // Keeps `entry` (JSON text, possibly unusable) as the copy of `user`.
    void keep(const QString& entry, qint64 user = kUser)
    {
        // The entry is spliced in without parsing, so it can spoil the whole document: "{roles:"
        // for user 7 stores {"users": {"7": {roles:}}.
        cache(QStringLiteral(R"({"users": {"%1": )").arg(user) + entry + QStringLiteral("}}"));
    }
    std::optional<QJsonObject> keptFor(qint64 user)
    {
        // An absent row ends here; any other text goes through the repository's own decoder, so
        // the tests do not repeat its rules.
        const std::optional<QString> text = cached();
        if (!text)
            return std::nullopt;
        return UserAuthProfileRepository::decodeCached(*text, user);
    }
    std::optional<QString> cached() { return QCoro::waitFor(settings().getValue(user_auth_profile::kCacheKey)); }
    UserAuthProfile repositoryProfile()
    {
        return QCoro::waitFor(container_.read(userAuthProfileRepositoryProvider).getUserAuthProfile());
    }
    // Gives the failure's message, or a marker text when the service succeeds, so an unexpected
    // success shows up in the comparison. Exceptions other than AppException pass through.
    QString serviceFailure()
    {
        try {
            awaitTask(container_.read(userAuthProfileServiceProvider).fetchUserAuthProfile());
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }

    // Declared before the container, so it is destroyed after it: the directory must outlast the
    // database that the container holds.
    QTemporaryDir dir_;
    ProviderContainer container_;
    // Not owned: it points into the client held by container_, and is null until SetUp has run.
    CannedAnswer* canned_ = nullptr;
};

TEST_F(UserAuthProfileTest, AcceptedAnswerIsServedAsReceivedAndKept)
{
    // The key "extra" has no meaning here. It shows that the data is passed on and stored whole
    // instead of being picked apart by name.
    answer(200, R"({"success": true, "data": {"roles": ["Admin"], "permissions": [], "active_modules": ["crm"],
                   "isSuperadmin": true, "extra": {"x": 1}}})");
    const UserAuthProfile profile = repositoryProfile();
    const QJsonObject expected = object(R"({"roles": ["Admin"], "permissions": [], "active_modules": ["crm"],
                                            "isSuperadmin": true, "extra": {"x": 1}})");
    EXPECT_EQ(profile, expected);
    ASSERT_TRUE(cached());
    // Compares the whole row: the profile sits under "users" and the id as text, kUser being "7",
    // with nothing beside it.
    EXPECT_EQ(QJsonDocument::fromJson(cached()->toUtf8()).object(), QJsonObject({{QStringLiteral("users"), QJsonObject({{QStringLiteral("7"), expected}})}}));

    // Not normalised: a server profile without "roles" has no "roles".
    answer(200, R"({"success": true, "data": {"permissions": ["sell.view"]}})");
    EXPECT_FALSE(repositoryProfile().contains(QStringLiteral("roles")));
}

// One answer the service must refuse. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct RejectedAnswer {
    const char* name;
    int status;
    const char* body;
    // The full message, prefix included, since it is compared for equality.
    const char* failure;
};

class UserAuthProfileRejected : public UserAuthProfileTest, public ::testing::WithParamInterface<RejectedAnswer>
{
};

// The same answer is asked for twice: through the service, which must throw, and through the
// repository, which must hide the failure behind the kept copy.
TEST_P(UserAuthProfileRejected, ServiceFailsAndRepositoryServesTheKeptCopy)
{
    const RejectedAnswer& c = GetParam();
    // This copy has no "active_modules" while the profile expected below has an empty list there,
    // which shows that a kept copy is normalised after a failed request too.
    keep(QStringLiteral(R"({"roles": ["Cashier"], "permissions": ["sell.view"]})"));
    answer(c.status, QByteArray(c.body));
    EXPECT_EQ(serviceFailure().toStdString(), std::string(c.failure));
    const UserAuthProfile profile = repositoryProfile();
    EXPECT_EQ(profile, object(R"({"roles": ["Cashier"], "permissions": ["sell.view"], "active_modules": []})"));
    // Polled instead of read once, so the check also holds if the entry is written after the call
    // has returned.
    EXPECT_TRUE(waitFor([] { return testLog().text().contains("[GeneralRepository] API getUserAuthProfile failed ("); }));
}

// Only the boolean true counts as success: the text "true" and the number 1 fail just as missing
// data does. A message sent by the server takes the place of the general explanation, at status
// 200 as well as 500. A body that is not an object has a wording of its own.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserAuthProfileRejected,
    ::testing::Values(
        RejectedAnswer{"SuccessAsText", 200, R"({"success": "true", "data": {"roles": []}})",
                       "Failed to load user auth profile: Failed to fetch user auth profile (Invalid response format "
                       "or error status.)"},
        RejectedAnswer{"SuccessAsNumber", 200, R"({"success": 1, "data": {"roles": []}})",
                       "Failed to load user auth profile: Failed to fetch user auth profile (Invalid response format "
                       "or error status.)"},
        RejectedAnswer{"SuccessFalseWithMessage", 200, R"({"success": false, "message": "Not for you"})",
                       "Failed to load user auth profile: Not for you"},
        RejectedAnswer{"NoData", 200, R"({"success": true})",
                       "Failed to load user auth profile: Failed to fetch user auth profile (Invalid response format "
                       "or error status.)"},
        RejectedAnswer{"DataNotAnObject", 200, R"({"success": true, "data": []})",
                       "Failed to load user auth profile: Failed to fetch user auth profile (Invalid response format "
                       "or error status.)"},
        RejectedAnswer{"ServerError", 500, R"({"message": "Server exploded"})",
                       "Failed to load user auth profile: Server exploded"},
        RejectedAnswer{"NotAnObject", 200, R"([1, 2])",
                       "An unexpected error occurred fetching user auth profile: the answer is not a JSON object"}),
    [](const ::testing::TestParamInfo<RejectedAnswer>& info) { return std::string(info.param.name); });

TEST_F(UserAuthProfileTest, MissingDataIsLoggedWithItsStatus)
{
    answer(200, R"({"success": true})");
    // Called for the log entry it leaves; the message itself is checked by the cases above.
    serviceFailure();
    EXPECT_TRUE(waitFor([] {
        return testLog().text().contains(
            "[GeneralService] Error fetching auth profile: Invalid response format or error status.. Status: 200");
    }));
}

// What is stored for the user and the whole profile that must be served from it. The stored text
// goes in through keep(), so it may be unusable.
struct CachedCase {
    const char* name;
    const char* stored; // nullptr: nothing kept
    const char* served;
};

class UserAuthProfileOffline : public UserAuthProfileTest, public ::testing::WithParamInterface<CachedCase>
{
};

TEST_P(UserAuthProfileOffline, ServesTheKeptCopyNormalised)
{
    const CachedCase& c = GetParam();
    // Must come before the repository is asked, because SetUp left the fixture online.
    setConnectivity(ConnectivityState::data(ConnectivityResult::none));
    if (c.stored)
        keep(QString::fromUtf8(c.stored));
    EXPECT_EQ(repositoryProfile(), object(c.served));
    // Being offline has to prevent the request, not just survive its failure.
    EXPECT_EQ(canned_->requests, 0);
}

// The lists "roles", "permissions" and "active_modules" are present in each served profile: a
// missing key, a null or a text in their place becomes an empty list, while other keys pass
// through unchanged. An entry unusable as a whole, such as "[1]", gives the same three empty lists
// as no entry.
INSTANTIATE_TEST_SUITE_P(
    Cache, UserAuthProfileOffline,
    ::testing::Values(CachedCase{"NothingKept", nullptr, R"({"roles": [], "permissions": [], "active_modules": []})"},
                      CachedCase{"NullRoles", R"({"roles": null, "isSuperadmin": true})",
                                 R"({"roles": [], "permissions": [], "active_modules": [], "isSuperadmin": true})"},
                      CachedCase{"NotJson", "{roles:", R"({"roles": [], "permissions": [], "active_modules": []})"},
                      CachedCase{"NotAnObject", "[1]", R"({"roles": [], "permissions": [], "active_modules": []})"},
                      CachedCase{"RolesNotAList", R"({"roles": "Admin"})",
                                 R"({"roles": [], "permissions": [], "active_modules": []})"},
                      CachedCase{"OtherKeysKept", R"({"permissions": ["a"], "permittedLocations": [{"id": 2}]})",
                                 R"({"roles": [], "permissions": ["a"], "active_modules": [],
                                     "permittedLocations": [{"id": 2}]})"}),
    [](const ::testing::TestParamInfo<CachedCase>& info) { return std::string(info.param.name); });

TEST_F(UserAuthProfileTest, UnreadableCacheIsLoggedOnce)
{
    setConnectivity(ConnectivityState::data(ConnectivityResult::none));
    // Written with cache() instead of keep(), so that the row itself is unreadable and not just
    // one user's entry.
    cache(QStringLiteral("not json"));
    EXPECT_EQ(repositoryProfile(), user_auth_profile::empty());
    // Waits for the first entry, because a count taken straight away might find none yet.
    EXPECT_TRUE(waitFor([] { return testLog().text().contains("Error decoding cached user auth profile (DB): "); }));
    EXPECT_EQ(testLog().text().count(QStringLiteral("Error decoding cached user auth profile (DB): ")), 1);
    EXPECT_EQ(cached(), QStringLiteral("not json")); // left for the next fetch to replace
}

TEST_F(UserAuthProfileTest, UnknownConnectivityServesTheKeptCopy)
{
    // A state that has no result yet is treated like a missing connection: no request is tried.
    setConnectivity(ConnectivityState::loading());
    answer(200, R"({"success": true, "data": {"roles": ["Admin"]}})");
    // The copy and the answer name different roles, so the role that is served tells which source
    // was used.
    keep(QStringLiteral(R"({"roles": ["Cashier"]})"));
    EXPECT_EQ(textsOfRoles(repositoryProfile()), QStringList{QStringLiteral("Cashier")});
    EXPECT_EQ(canned_->requests, 0);
}

TEST_F(UserAuthProfileTest, ProviderComputesOnceUntilInvalidated)
{
    answer(200, R"({"success": true, "data": {"roles": ["Cashier"]}})");
    auto& notifier = container_.read(userAuthProfileProvider);
    ASSERT_TRUE(waitFor([&] { return container_.read(userAuthProfileProvider).state().isData(); }));
    // Reading again must return the notifier already built; a new one would make a second request.
    container_.read(userAuthProfileProvider);
    EXPECT_EQ(canned_->requests, 1);
    (void)notifier;

    answer(200, R"({"success": true, "data": {"roles": ["Admin"]}})");
    // The changed answer does not reach the provider by itself; the invalidate makes the next read
    // fetch it.
    container_.invalidate(userAuthProfileProvider);
    ASSERT_TRUE(waitFor([&] {
        const auto& state = container_.read(userAuthProfileProvider).state();
        // Waiting for isData() alone could stop at the earlier profile if that is still shown
        // during the fetch, so the new role is looked for as well.
        return state.isData() && state.value().value(QStringLiteral("roles")).toArray().contains(QStringLiteral("Admin"));
    }));
    EXPECT_EQ(canned_->requests, 2);
}

// One till, several people: each is served only their own kept copy, and a
// copy without an owner (an older version kept one for the whole computer)
// is nobody's.
TEST_F(UserAuthProfileTest, KeptCopiesBelongToTheirUsers)
{
    answer(200, R"({"success": true, "data": {"roles": ["Cashier"], "permissions": ["sell.view"]}})");
    repositoryProfile();
    signInAs(8);
    answer(200, R"({"success": true, "data": {"roles": ["Admin"], "permissions": ["user.view"]}})");
    // Called for what it keeps. The second user's copy has to be added to the row without pushing
    // out the first: afterwards both 7 and 8 have one.
    repositoryProfile();
    ASSERT_TRUE(keptFor(kUser));
    EXPECT_EQ(textsOfRoles(*keptFor(kUser)), QStringList{QStringLiteral("Cashier")});
    EXPECT_EQ(textsOfRoles(*keptFor(8)), QStringList{QStringLiteral("Admin")});

    // Offline from here on, so what is served can come only from the row.
    setConnectivity(ConnectivityState::data(ConnectivityResult::none));
    signInAs(kUser);
    EXPECT_EQ(repositoryProfile(), object(R"({"roles": ["Cashier"], "permissions": ["sell.view"], "active_modules": []})"));
    signInAs(8);
    EXPECT_EQ(textsOfRoles(repositoryProfile()), QStringList{QStringLiteral("Admin")});
    signInAs(9); // never signed in online here
    EXPECT_EQ(repositoryProfile(), user_auth_profile::empty());
    signOut();
    EXPECT_EQ(repositoryProfile(), user_auth_profile::empty());

    // A bare profile without "users" around it replaces the row. Its keys are the right ones, yet
    // it names no owner and must not be served.
    cache(QStringLiteral(R"({"roles": ["Admin"], "permissions": ["user.view"]})"));
    signInAs(kUser);
    EXPECT_EQ(repositoryProfile(), user_auth_profile::empty());
}

TEST_F(UserAuthProfileTest, ProfileFetchedWithoutSignedInUserIsNotKept)
{
    signOut();
    answer(200, R"({"success": true, "data": {"roles": ["Admin"]}})");
    // The fetched profile is still served. Only the keeping is left out, as there is no user to
    // file it under.
    EXPECT_EQ(textsOfRoles(repositoryProfile()), QStringList{QStringLiteral("Admin")});
    EXPECT_FALSE(cached());
}

// Served from the kept copy while offline, the profile is fetched again as
// soon as the server is back; a profile that came from the server is not.
TEST_F(UserAuthProfileTest, ProviderFetchesAgainWhenTheConnectionReturns)
{
    // Three roles mark the sources: Cashier is the kept copy, Supervisor the server's answer.
    keep(QStringLiteral(R"({"roles": ["Cashier"]})"));
    setConnectivity(ConnectivityState::data(ConnectivityResult::none));
    answer(200, R"({"success": true, "data": {"roles": ["Supervisor"]}})");
    container_.read(userAuthProfileProvider);
    ASSERT_TRUE(waitFor([&] { return container_.read(userAuthProfileProvider).state().isData(); }));
    EXPECT_EQ(textsOfRoles(container_.read(userAuthProfileProvider).state().value()), QStringList{QStringLiteral("Cashier")});
    EXPECT_EQ(canned_->requests, 0);

    // Nothing invalidates the provider here: the change of connectivity alone has to bring the
    // fetch.
    setConnectivity(ConnectivityState::data(ConnectivityResult::wifi));
    ASSERT_TRUE(waitFor([&] {
        const auto& state = container_.read(userAuthProfileProvider).state();
        return state.isData() && textsOfRoles(state.value()) == QStringList{QStringLiteral("Supervisor")};
    }));
    EXPECT_EQ(canned_->requests, 1);

    // The profile held now came from the server, so losing and regaining the connection must leave
    // the count at 1.
    setConnectivity(ConnectivityState::data(ConnectivityResult::none));
    setConnectivity(ConnectivityState::data(ConnectivityResult::ethernet));
    // Gives queued work a turn, as a fetch set off by the change might otherwise not be counted
    // yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(canned_->requests, 1);
}
