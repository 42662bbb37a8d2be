/*
 * Drives the sign-in state against a real sandbox server, from start through sign-in and sign-out,
 * and then the sign-out flow that first tries to send queued work. The first read of the provider
 * builds the notifier, whose start runs on the event loop: what it should find has to be stored
 * before that read, and settle() waits it out. Counters fed by the hooks and the business state
 * registry show the side effects.
 */
#include "auth_fixture.h"

#include "core/database/queued_operation_dao.h"
#include "core/widgets/info_bar.h"
#include "core/session/auth_provider.h"
#include "core/session/business_state_registry.h"
#include "features/home/views/logout_flow.h"
#include "features/auth/repositories/auth_repository.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/server_stats.h"

#include <QWidget>

using authtest::AuthTest;
using authtest::waitUntil;

class AuthNotifierTest : public AuthTest
{
protected:
    // The reset action is registered before any sign-in, because a sign-in runs it as well as a
    // sign-out: one round of both takes resets_ from 0 to 2.
    void SetUp() override
    {
        AuthTest::SetUp();
        startSandbox();
        container().read(businessStateRegistryProvider).addAction([this](ProviderContainer&) { ++resets_; });
    }
    AuthNotifier& auth() { return container().read(authProvider); }
    // Every state the notifier goes through from now on.
    void record()
    {
        // The state at the time of listening is not reported, just the changes after it, so a
        // record() placed right before a sign-out collects that sign-out's states alone.
        subscription_ = container().listen(authProvider, std::function<void(AuthNotifier&)>([this](AuthNotifier& n) { states_.append(n.state()); }));
    }
    void settle() { waitUntil([&] { return !auth().state().isInitial() && !auth().state().isLoading(); }); }

    QList<AuthState> states_;
    ProviderSubscription subscription_;
    int resets_ = 0;
};

TEST_F(AuthNotifierTest, StartWithoutStoredSignIn)
{
    // This first read builds the notifier, which stays initial until the event loop turns; that
    // gives record() time to catch the loading state too.
    EXPECT_TRUE(auth().state().isInitial());
    EXPECT_TRUE(container().read(loggedInUserProvider).state().isLoading());
    record();
    settle();
    EXPECT_EQ(states_, (QList<AuthState>{AuthState::loading(), AuthState::unauthenticated()}));
    const LoggedInUser user = container().read(loggedInUserProvider).state();
    ASSERT_TRUE(user.isData());
    EXPECT_EQ(user.value(), std::nullopt);
}

TEST_F(AuthNotifierTest, StoredFlagWithoutTokenIsAnExpiredSession)
{
    // Stored before this test first reads authProvider, since the start looks at the flag. No
    // token goes with it in the keyring, so the start ends as expired and removes the flag.
    authtest::sync(settings().setValue("auth_is_logged_in", "true"));
    settle();
    EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kSessionExpired));
    EXPECT_FALSE(setting("auth_is_logged_in").has_value());
    EXPECT_EQ(container().read(loggedInUserProvider).state().error(), AuthNotifier::kSessionExpired);
}

// The sign-in's "Keep me signed in" decides the next start: unticked, the
// session is signed out without a word; ticked, or never recorded, it is
// checked, and a session without its token then has expired.
TEST_F(AuthNotifierTest, AtStartOnlyASessionSignedInWithoutKeepingItEndsQuietly)
{
    const struct {
        const char* rememberMe;
        AuthState expected;
    } cases[] = {
        {"false", AuthState::unauthenticated()},
        {"true", AuthState::unauthenticated(AuthNotifier::kSessionExpired)},
        {nullptr, AuthState::unauthenticated(AuthNotifier::kSessionExpired)},
    };
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rememberMe ? c.rememberMe : "not recorded");
        authtest::sync(settings().setValue("auth_is_logged_in", "true"));
        if (c.rememberMe)
            authtest::sync(settings().setValue("auth_remember_me", c.rememberMe));
        else
            authtest::sync(settings().deleteValue("auth_remember_me"));
        // Invalidating drops the notifier and the next read builds a new one, which goes through
        // the start again. Each round stores the flag anew because the start removes it.
        container().invalidate(authProvider);
        auth();
        settle();
        EXPECT_EQ(auth().state(), c.expected) << auth().state().toString();
        EXPECT_FALSE(setting("auth_is_logged_in").has_value());
    }
}

TEST_F(AuthNotifierTest, SignInThenSignOut)
{
    settle();
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    ASSERT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
    EXPECT_EQ(auth().state().user()->id, 2);
    EXPECT_EQ(retries_, 1);
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(container().read(apiSessionProvider).cacheOwner(), "2");
    EXPECT_EQ(container().read(loggedInUserProvider).state().value()->id, 2);

    record();
    authtest::sync(auth().logout());
    // The sign-out goes through an unauthenticated state with a message of its own, not through
    // loading, so a listener sees no user from the first step on.
    EXPECT_EQ(states_, (QList<AuthState>{AuthState::unauthenticated(AuthNotifier::kLoggingOut),
                                         AuthState::unauthenticated(AuthNotifier::kLoggedOut)}));
    EXPECT_EQ(resets_, 2);
    EXPECT_FALSE(secret(SecureStorageService::kAccessTokenKey).has_value());
    EXPECT_EQ(container().read(apiSessionProvider).cacheOwner(), QString());
}

// scripts/run's SIGN_IN=0: a saved session is signed out at start instead of
// resumed, and the offline sign-in of the same user still works.
TEST_F(AuthNotifierTest, StartSignedOutEndsTheSavedSession)
{
    settle();
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    ASSERT_TRUE(auth().state().isAuthenticated());
    // The variable is set just around the read that rebuilds the notifier, so it has to be looked
    // at during the build, not later on the event loop. Unsetting it before the wait keeps it from
    // later tests in the process.
    qputenv("MORQUENT_START_SIGNED_OUT", "1");
    container().invalidate(authProvider);
    auth();
    qunsetenv("MORQUENT_START_SIGNED_OUT");
    ASSERT_TRUE(waitUntil([&] { return auth().state() == AuthState::unauthenticated(AuthNotifier::kLoggedOut); }))
        << auth().state().toString();
    EXPECT_FALSE(setting("auth_is_logged_in").has_value());
    EXPECT_FALSE(secret(SecureStorageService::kAccessTokenKey).has_value());

    // Ending the saved session keeps the offline record of the earlier sign-in, which is what lets
    // the cashier in now.
    setConnected(false);
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    EXPECT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
}

TEST_F(AuthNotifierTest, FailedSignInsBecomeTheState)
{
    settle();
    authtest::sync(auth().login("cashier", "nope-nope", false));
    EXPECT_EQ(auth().state(), AuthState::unauthenticated("Failed to login: The user credentials were incorrect."));

    authtest::sync(auth().login("cashier", "cashier-demo", false));
    // One unsent operation is enough to refuse a user of another business, and the text of the
    // exception becomes the message of the state.
    authtest::sync(db().queuedOperationDao().addOperation(QueuedOperationsTableCompanion::insert("createSell", "Sell", 1)));
    authtest::sync(auth().login("otheradmin", "other-demo", false));
    EXPECT_EQ(auth().state(),
              AuthState::unauthenticated("Exception: " + AuthRepository::businessChangeMessage(1)));
}

// A read of the signed-in user that fails right after the tokens came (an
// unreadable 200, a server failure) is tried again after a pause: the sign-in
// goes through and the queued work is sent at once, with no sign-in by hand.
// Failing each time, the sign-in fails and leaves no tokens behind.
TEST_F(AuthNotifierTest, AFailedReadOfTheSignedInUserIsTriedAgain)
{
    settle();
    const sandbox::FaultRule faults[] = {sandbox::FaultRule::malformed(1, "/user/loggedin"),
                                         sandbox::FaultRule::fail(500, 1, "/user/loggedin")};
    for (const sandbox::FaultRule& fault : faults) {
        SCOPED_TRACE(fault.toJson().value("kind").toString().toStdString());
        const int retriesBefore = retries_;
        // The counts grow from round to round, so they are compared as differences. The failed
        // read and the one after it make at least two requests; the lower bound leaves room for
        // more.
        const int readsBefore = server().stats().requestCount("/desktopapi/api/user/loggedin");
        server().addFault(fault);
        authtest::sync(auth().login("cashier", "cashier-demo", false));
        ASSERT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
        EXPECT_GE(server().stats().requestCount("/desktopapi/api/user/loggedin"), readsBefore + 2) << "read again";
        EXPECT_EQ(retries_, retriesBefore + 1) << "the queued work is sent once signed in";
        EXPECT_TRUE(secret(SecureStorageService::kAccessTokenKey).has_value());
        authtest::sync(auth().logout());
    }
    // Three failures in a row use up the tries, where a single one was made good by the next read.
    // The token came before the reads, so it has to be removed again.
    server().addFault(sandbox::FaultRule::fail(500, 3, "/user/loggedin"));
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    EXPECT_TRUE(auth().state().isUnauthenticated()) << auth().state().toString();
    EXPECT_FALSE(secret(SecureStorageService::kAccessTokenKey).has_value());
}

TEST_F(AuthNotifierTest, OfflineSignInWhenNotConnected)
{
    settle();
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    authtest::sync(auth().logout());
    // With the server stopped as well as the connectivity off, the sign-in can rest on nothing but
    // the offline record of the online one, which the sign-out in between keeps.
    server_->stop();
    setConnected(false);
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    ASSERT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
    authtest::sync(auth().logout());
    authtest::sync(auth().login("cashier", "wrong-password", false));
    EXPECT_EQ(auth().state(), AuthState::unauthenticated("Wrong username or password."));
}

TEST_F(AuthNotifierTest, SignOutCompletesWhenTheRepositoryFails)
{
    settle();
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    const int before = resets_;
    // With the database closed the repository's part of the sign-out fails, yet the notifier must
    // end signed out and reset the business state once.
    db().close();
    authtest::sync(auth().logout());
    EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kLoggedOut));
    EXPECT_EQ(resets_, before + 1);
}

TEST(AuthStateText, FormsAndEquality)
{
    User u;
    u.id = 3;
    EXPECT_EQ(AuthState::initial().toString(), "AuthState.initial()");
    EXPECT_EQ(AuthState::unauthenticated("x").toString(), "AuthState.unauthenticated(message: x)");
    EXPECT_TRUE(AuthState::authenticated(u).toString().startsWith("AuthState.authenticated(user: User(id: 3"));
    User same;
    same.id = 3;
    same.firstName = "Other";
    // A different first name leaves the states equal, so their hashes have to agree as well, or a
    // hash container could hold both. A missing message and an empty one, though, make different
    // states.
    EXPECT_EQ(AuthState::authenticated(u), AuthState::authenticated(same));
    EXPECT_NE(AuthState::unauthenticated(), AuthState::unauthenticated(""));
    EXPECT_EQ(qHash(AuthState::authenticated(u)), qHash(AuthState::authenticated(same)));

    // Maps each state to the signed-in user it stands for. A missing message, an empty one and an
    // initialization error mean that nobody is signed in, while "Logged out" is passed on as an
    // error.
    struct Case {
        AuthState state;
        LoggedInUser expected;
    } cases[] = {
        {AuthState::initial(), LoggedInUser::loading()},
        {AuthState::loading(), LoggedInUser::loading()},
        {AuthState::authenticated(u), LoggedInUser::data(u)},
        {AuthState::unauthenticated(), LoggedInUser::data(std::nullopt)},
        {AuthState::unauthenticated(""), LoggedInUser::data(std::nullopt)},
        {AuthState::unauthenticated("Initialization Error: Auth Repo Error: x"), LoggedInUser::data(std::nullopt)},
        {AuthState::unauthenticated("Logged out"), LoggedInUser::error("Logged out")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loggedInUserFor(c.state), c.expected) << c.state.toString();
}

// --- logout flow ---------------------------------------------------------

class LogoutFlowTest : public AuthNotifierTest
{
protected:
    // The base SetUp comes first, since the sign-in needs the server it starts. The view is shown
    // because the flow puts its notices into the view's window.
    void SetUp() override
    {
        AuthNotifierTest::SetUp();
        settle();
        authtest::sync(auth().login("cashier", "cashier-demo", false));
        ASSERT_TRUE(auth().state().isAuthenticated());
        view_ = std::make_unique<QWidget>();
        view_->resize(600, 400);
        view_->show();
    }
    // The sync that the flow forces. It counts before it can throw, so a failing sync is counted
    // too; with neither flag set it leaves the queue untouched, as a sync that could send nothing.
    QCoro::Task<void> forceSync() override
    {
        ++forcedSyncs_;
        if (syncThrows_)
            throw AppException("sync exploded");
        if (syncSends_)
            co_await db().run([](Connection& c) {
                c.execute("UPDATE queued_operations_table SET status = 'completed'");
            });
    }
    // The row is stored under the user signed in at that moment, so it counts as their own work.
    void queue(const QString& status)
    {
        authtest::sync(db().queuedOperationDao().addOperation(
            QueuedOperationsTableCompanion::insert("createSell", "Sell", 1, {}, {}, status)));
    }
    void run() { authtest::sync(runLogoutFlow(view_.get(), container(), {std::chrono::milliseconds(50)})); }
    QStringList notices() const
    {
        QStringList titles;
        for (InfoBar* bar : view_->window()->findChildren<InfoBar*>())
            titles.append(bar->title());
        return titles;
    }

    std::unique_ptr<QWidget> view_;
    bool syncSends_ = false;
    bool syncThrows_ = false;
};

TEST_F(LogoutFlowTest, NothingUnsentSignsOutAtOnce)
{
    // Each round ends signed out, so the next signs in again with the connection put back. The
    // completed row shows that finished work does not count as unsent.
    for (bool connected : {true, false}) {
        authtest::sync(auth().login("cashier", "cashier-demo", false));
        exec("DELETE FROM queued_operations_table");
        queue("completed");
        setConnected(connected);
        run();
        EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kLoggedOut)) << connected;
        setConnected(true);
    }
    EXPECT_EQ(forcedSyncs_, 0);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(LogoutFlowTest, OfflineWithUnsentWorkStaysSignedIn)
{
    // "processing" is work a pass did not finish: it has not reached the server.
    for (const QString status : {"failed", "pending", "processing"}) {
        exec("DELETE FROM queued_operations_table");
        queue(status);
        setConnected(false);
        run();
        EXPECT_TRUE(auth().state().isAuthenticated()) << status;
    }
    EXPECT_EQ(forcedSyncs_, 0);
    EXPECT_TRUE(notices().contains("Offline")) << notices().join(",");
}

// Another user's operation waits for its maker: it does not hold this
// user's sign-out; the user's own does.
TEST_F(LogoutFlowTest, OnlyTheUsersOwnUnsentWorkHoldsTheSignOut)
{
    authtest::sync(auth().login("cashier", "cashier-demo", false));
    exec("DELETE FROM queued_operations_table");
    // The same failed row made by the cashier would hold the sign-out; created_by 99 against the
    // signed-in 2 is what lets it through.
    QueuedOperationsTableCompanion others = QueuedOperationsTableCompanion::insert("createSell", "Sell", 1, {}, {}, "failed");
    others.createdBy = std::optional<qint64>(99);
    authtest::sync(db().queuedOperationDao().addOperation(others));
    setConnected(false);
    run();
    EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kLoggedOut));

    authtest::sync(auth().login("cashier", "cashier-demo", false));
    queue("failed"); // made by the cashier, who is signed in
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE created_by = 2"), 1);
    run();
    EXPECT_TRUE(auth().state().isAuthenticated());
}

TEST_F(LogoutFlowTest, OnlineForcedSyncThatSendsEverythingSignsOut)
{
    queue("pending");
    queue("processing");
    syncSends_ = true;
    run();
    EXPECT_EQ(forcedSyncs_, 1);
    EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kLoggedOut));
    EXPECT_TRUE(notices().contains("Syncing Pending Data"));
}

TEST_F(LogoutFlowTest, OnlineForcedSyncThatLeavesWorkStaysSignedIn)
{
    queue("failed");
    run();
    EXPECT_EQ(forcedSyncs_, 1);
    EXPECT_TRUE(auth().state().isAuthenticated());
    EXPECT_TRUE(notices().contains("Sync Failed"));
}

TEST_F(LogoutFlowTest, FailingForcedSyncStillSignsOut)
{
    queue("pending");
    // The throw comes before the update, so the row is still pending. Even so the sign-out goes
    // on, unlike after a sync that returns and leaves work behind.
    syncThrows_ = true;
    run();
    EXPECT_EQ(auth().state(), AuthState::unauthenticated(AuthNotifier::kLoggedOut));
}

TEST_F(LogoutFlowTest, ViewGoneDuringTheWaitSkipsTheSignOut)
{
    queue("pending");
    syncSends_ = true;
    // The 300 milliseconds leave time to destroy the view between the sync and the sign-out. As
    // the sync sends everything, the missing view is the one reason left to stay signed in.
    auto task = runLogoutFlow(view_.get(), container(), {std::chrono::milliseconds(300)});
    waitUntil([&] { return forcedSyncs_ == 1; });
    view_.reset();
    authtest::sync(std::move(task));
    EXPECT_TRUE(auth().state().isAuthenticated());
}
