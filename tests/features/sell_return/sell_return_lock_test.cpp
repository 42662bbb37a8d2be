// The return password: the lock's rules, the offline hash match, the growing
// wait after wrong passwords, and the whole confirmation against the sandbox
// (no lock, a lock that asks nothing, online and offline checks).

#include "core/http/log_masking.h"
#include "core/sync/sync_registry.h"
#include "core/utils/password_hash.h"
#include "features/sell_return/providers/sell_return_lock.h"
#include "features/sell_return/sync/sell_return_sync_handler.h"
#include "features/sell_return/views/sell_return_password_dialog.h"
#include "sell_return_fixture.h"
#include "test_support/sandbox_client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a lock that matches `password`, with salt and hash in base64. Without `iterations` the
// hash is still made with 60,000 rounds but the field is left out, so whoever checks it must fall
// back to the same count.
QJsonObject lockFor(const QString& password, std::optional<int> iterations)
{
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QJsonObject lock{{"required", true},
                     {"salt", QString::fromLatin1(salt.toBase64())},
                     {"hash", QString::fromLatin1(password_hash::pbkdf2Sha256(password, salt, iterations.value_or(60000)).toBase64())}};
    if (iterations)
        lock.insert("iterations", *iterations);
    return lock;
}

TEST(SellReturnLockRules, AGivenRequiredThatIsNotFalseLocks)
{
    // Besides the plain booleans, 0 and the text "false" also count as false, while 1 and "true"
    // lock. A missing field and a null one are treated alike: nothing was given, so nothing is
    // locked.
    const struct {
        QJsonObject lock;
        bool required;
    } cases[] = {{{{"required", false}}, false}, {{{"required", 0}}, false},    {{{"required", "false"}}, false},
                 {{{"required", true}}, true},   {{{"required", "true"}}, true}, {{{"required", 1}}, true},
                 {{}, false},                    {{{"required", QJsonValue()}}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(sell_return_lock::isRequired(c.lock), c.required) << QJsonDocument(c.lock).toJson().toStdString();
}

TEST(SellReturnLockRules, TheOfflineMatchUsesTheLocksSaltAndCount)
{
    const QJsonObject byDefault = lockFor("s3cret", std::nullopt); // hashed with 60,000
    EXPECT_TRUE(sell_return_lock::matchesOffline("s3cret", byDefault));
    EXPECT_FALSE(sell_return_lock::matchesOffline("s3cre", byDefault));
    EXPECT_FALSE(sell_return_lock::matchesOffline(" s3cret", byDefault)) << "blanks are part of the password";
    // The hash stays as it was and only the stated count changes. The right password must now
    // fail, which shows that the lock's own count is used when it has one.
    QJsonObject wrongCount = byDefault;
    wrongCount.insert("iterations", 1000);
    EXPECT_FALSE(sell_return_lock::matchesOffline("s3cret", wrongCount));
    EXPECT_TRUE(sell_return_lock::matchesOffline("pw", lockFor("pw", 1000)));
    // The hash was made with 1000 rounds, so the match proves that 1000.7 is cut to 1000; rounding
    // up to 1001 would fail.
    QJsonObject fraction = lockFor("pw", 1000);
    fraction.insert("iterations", 1000.7);
    EXPECT_TRUE(sell_return_lock::matchesOffline("pw", fraction));

    // Each entry spoils one field of a lock that otherwise matches, so the right password fails
    // for that reason alone. A count given as text must not fall back to the default, because this
    // hash was made with the default and would match. The last hash is valid base64 but too short.
    const struct {
        const char* key;
        QJsonValue value;
    } broken[] = {{"salt", "not base64!"}, {"hash", QJsonValue()}, {"salt", ""}, {"iterations", "many"}, {"hash", "AAAA"}};
    for (const auto& b : broken) {
        QJsonObject lock = byDefault;
        lock.insert(b.key, b.value);
        EXPECT_FALSE(sell_return_lock::matchesOffline("s3cret", lock)) << b.key;
    }
}

TEST(SellReturnLockRules, WrongPasswordsWaitLongerEachTime)
{
    // The wait starts with the third failure and doubles with each further one: 2000, 4000, 8000,
    // 16000. After 40 failures the doubling would be enormous, so the limit applies.
    EXPECT_EQ(SellReturnLockThrottle::delayAfter(2), 0);
    EXPECT_EQ(SellReturnLockThrottle::delayAfter(3), 2000);
    EXPECT_EQ(SellReturnLockThrottle::delayAfter(4), 4000);
    EXPECT_EQ(SellReturnLockThrottle::delayAfter(6), 16000);
    EXPECT_EQ(SellReturnLockThrottle::delayAfter(40), SellReturnLockThrottle::kMaxDelayMs);

    // The throttle reads this variable as its clock, so the test moves time forward without
    // waiting.
    qint64 now = 1000000;
    SellReturnLockThrottle throttle([&now] { return now; });
    for (int i = 0; i < 3; ++i)
        throttle.recordFailure();
    EXPECT_EQ(throttle.remainingMs(), 2000);
    now += 1500;
    EXPECT_EQ(throttle.remainingMs(), 500);
    now += 500;
    EXPECT_EQ(throttle.remainingMs(), 0);
    // A success forgets the earlier failures. The next one counts as the first and costs no wait;
    // as a fourth it would have cost 4000.
    throttle.recordSuccess();
    throttle.recordFailure();
    EXPECT_EQ(throttle.remainingMs(), 0);
}

TEST(SellReturnLockRules, ThePasswordIsMaskedInLogs)
{
    // Masking goes by the name of the field, so the neighbouring value stays readable.
    const QJsonValue masked = log_masking::mask(QJsonObject{{"pass", "s3cret"}, {"other", "x"}});
    EXPECT_EQ(masked.toObject().value("pass").toString(), "***");
    EXPECT_EQ(masked.toObject().value("other").toString(), "x");
}

// Runs the real confirmation over a visible parent widget, while setLock() decides what the server
// says about the password.
class SellReturnLockTest : public SellReturnSandboxTest
{
protected:
    // The offline read cache keeps the lock for this user.
    SellReturnLockTest() { setup_.testOwnsSession = true; }

    void SetUp() override
    {
        // The client has to be ready before the parent widget is shown, as confirm() uses both.
        SellReturnSandboxTest::SetUp();
        view_.resize(600, 400);
        view_.show();
    }

    // Changes the sandbox without going through the app, so the app learns of a lock only when it
    // asks for it. The test of a lock that was never saved relies on this.
    void setLock(const QJsonObject& body)
    {
        const auto answer = rawClient().send("POST", "/__sandbox/sell-return-lock", {},
                                             QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
        ASSERT_EQ(answer.status, 200);
    }

    // Runs the confirmation; `interact` acts on the password dialog when one shows.
    std::optional<bool> confirm(const std::function<void(SellReturnPasswordDialog&)>& interact = {})
    {
        std::optional<bool> result;
        // The coroutine reads its captures through the lambda object, so the lambda is kept in a
        // named variable that outlives the task. A temporary one would be gone when the coroutine
        // resumes.
        auto run = [&]() -> QCoro::Task<void> { result = co_await confirmSellReturnPassword(&view_, container()); };
        QCoro::Task<void> task = run();
        SellReturnPasswordDialog* dialog = nullptr;
        // Ends with whichever comes first: an answer without any dialog, or a password dialog that
        // is visible and can be used.
        waitUntil([&] {
            dialog = view_.window()->findChild<SellReturnPasswordDialog*>();
            return result.has_value() || (dialog && dialog->isVisible());
        });
        // If a dialog shows and no `interact` was given, nobody answers it and the wait below
        // fails the test.
        if (!result && dialog && interact)
            interact(*dialog);
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result;
    }

    static void typeAndContinue(SellReturnPasswordDialog& d, const QString& password)
    {
        // Rejected text may still be in the box, and since blanks count as part of a password,
        // leftovers would spoil the next try.
        d.passwordBox()->clear();
        QTest::keyClicks(d.passwordBox(), password);
        QTest::mouseClick(d.continueButton(), Qt::LeftButton);
    }

    QWidget view_;
};

TEST_F(SellReturnLockTest, NoLockOrALockThatAsksNothingOpensAtOnce)
{
    EXPECT_EQ(confirm(), std::optional<bool>(true)) << "404: no lock";
    for (const QJsonValue& required : {QJsonValue(false), QJsonValue(0)}) {
        setLock({{"password", "x"}, {"required", required}});
        // The callback runs only if a dialog appears, so reaching it is itself the failure.
        EXPECT_EQ(confirm([](SellReturnPasswordDialog&) { ADD_FAILURE() << "no dialog expected"; }), std::optional<bool>(true));
    }
}

TEST_F(SellReturnLockTest, ALockThatNamesNoPasswordLetsReturnsThroughOnlineAndOffline)
{
    setLock({{"bare", true}}); // the server answers {"data": {}}
    const auto noDialog = [](SellReturnPasswordDialog&) { ADD_FAILURE() << "no password is asked"; };
    EXPECT_EQ(confirm(noDialog), std::optional<bool>(true)) << "online";
    setConnected(false); // answered from the copy saved above
    EXPECT_EQ(confirm(noDialog), std::optional<bool>(true)) << "offline";
}

TEST_F(SellReturnLockTest, TheServerChecksThePasswordAndAWrongOneEmptiesTheBox)
{
    setLock({{"password", "s3cret"}, {"required", "true"}});
    const std::optional<bool> result = confirm([](SellReturnPasswordDialog& d) {
        QTest::keyClicks(d.passwordBox(), "   ");
        QTest::mouseClick(d.continueButton(), Qt::LeftButton);
        EXPECT_EQ(d.errorLabel()->text(), "The password is required.");

        // Created after the blank attempt, so the count starts with the first password that is
        // really checked.
        QSignalSpy checked(&d, &SellReturnPasswordDialog::checked);
        typeAndContinue(d, "wrong");
        ASSERT_TRUE(waitUntil([&] { return checked.size() == 1; }));
        EXPECT_EQ(d.errorLabel()->text(), "Wrong password.");
        EXPECT_TRUE(d.passwordBox()->text().isEmpty());
        // No wait follows, because the right password closes the dialog and confirm() waits for
        // the result.
        typeAndContinue(d, "s3cret");
    });
    EXPECT_EQ(result, std::optional<bool>(true));
    // The password is found in the last request body, so the decision was made by the server and
    // not by the offline match.
    EXPECT_EQ(lastRecord("/sell-return-check")->body.find("s3cret") != std::string::npos, true);
}

TEST_F(SellReturnLockTest, OnlyABooleanTrueFromTheCheckAcceptsAndCancelRefuses)
{
    // The sandbox answers with the text "true" even though the password is right. Only a JSON
    // boolean may open the lock, so the dialog has to treat this as a wrong password.
    setLock({{"password", "s3cret"}, {"check_answer", QJsonObject{{"success", "true"}}}});
    const std::optional<bool> result = confirm([](SellReturnPasswordDialog& d) {
        QSignalSpy checked(&d, &SellReturnPasswordDialog::checked);
        typeAndContinue(d, "s3cret");
        ASSERT_TRUE(waitUntil([&] { return checked.size() == 1; }));
        EXPECT_EQ(d.errorLabel()->text(), "Wrong password.");
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    });
    // Cancelling gives a definite false, not a missing result.
    EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(SellReturnLockTest, OfflineTheSavedLockIsMatchedAndWrongPasswordsSlowDown)
{
    setLock({{"password", "s3cret"}});
    // One online look saves the lock for later.
    confirm([](SellReturnPasswordDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); });
    setConnected(false);
    const std::optional<bool> result = confirm([this](SellReturnPasswordDialog& d) {
        QSignalSpy checked(&d, &SellReturnPasswordDialog::checked);
        // Each checked password raises the signal once, so waiting for `i` signals keeps the tries
        // from overlapping.
        for (int i = 1; i <= SellReturnLockThrottle::kFreeTries; ++i) {
            typeAndContinue(d, "guess");
            ASSERT_TRUE(waitUntil([&] { return checked.size() == i; }));
            EXPECT_EQ(d.errorLabel()->text(), "Wrong password.");
        }
        // The next try, even the right one, has to wait.
        typeAndContinue(d, "s3cret");
        EXPECT_TRUE(d.errorLabel()->text().startsWith("Too many wrong passwords.")) << d.errorLabel()->text().toStdString();
        // The count has not moved: a try made during the wait is turned away before the password
        // is compared.
        EXPECT_EQ(checked.size(), SellReturnLockThrottle::kFreeTries);
        // The throttle lives in the container and not in the dialog, so the test can reset it from
        // outside while the dialog stays open.
        container().read(sellReturnLockThrottleProvider).recordSuccess(); // as if the wait were over
        typeAndContinue(d, "s3cret");
    });
    EXPECT_EQ(result, std::optional<bool>(true));
    // None of the offline guesses may have reached the server. There may be no recorded check at
    // all, so that is tested before the body is read.
    EXPECT_FALSE(lastRecord("/sell-return-check") && lastRecord("/sell-return-check")->body.find("guess") != std::string::npos);
}

// Signed in online, the user has never started a return: the sync at sign-in
// read the lock, so the first return made offline asks for the password.
TEST_F(SellReturnLockTest, TheSyncAtSignInKeepsTheLockForAnOfflineReturn)
{
    setLock({{"password", "s3cret"}});
    // A registry of the test's own is enough to find the step by its key; the step itself still
    // runs against the fixture's container.
    SyncRegistry registry;
    registerSellReturnSync(registry);
    std::optional<InitialSyncStep> step;
    for (const InitialSyncStep& st : registry.steps(InitialSyncPhase::SecondGroup))
        if (st.key == QLatin1String("sync_step_caching_sell_returns"))
            step = st;
    // The step is used through the optional below, so the test must stop here if the key was not
    // found.
    ASSERT_TRUE(step);
    InitialSyncRun run;
    std::optional<QCoro::Task<void>> task;
    // A step needs a Ref, which is handed out only while a provider is being built. This throwaway
    // provider starts the task with its Ref and returns a dummy number; the task is then awaited
    // outside.
    const Provider<int> runner{QStringLiteral("sellReturnStepRunner"), [&](Ref& ref) {
                                   task.emplace(step->task(ref, run));
                                   return std::make_unique<int>(0);
                               }};
    container().read(runner);
    awaitTask(std::move(*task));

    // Going offline only after the step has finished makes sure that the lock was read while the
    // server could still answer.
    setConnected(false);
    const std::optional<bool> result = confirm([](SellReturnPasswordDialog& d) { typeAndContinue(d, "s3cret"); });
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_FALSE(view_.window()->findChild<QDialog*>("sellReturnLockUnavailable")) << "no request to connect";
}

TEST_F(SellReturnLockTest, WithoutAConnectionOrASavedLockTheReturnIsRefusedWithAMessage)
{
    setLock({{"password", "s3cret"}});
    setConnected(false);
    std::optional<bool> result;
    // Started by hand because confirm() looks only for the password dialog, while here a different
    // message appears.
    auto run = [&]() -> QCoro::Task<void> { result = co_await confirmSellReturnPassword(&view_, container()); };
    QCoro::Task<void> task = run();
    QDialog* message = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        message = view_.window()->findChild<QDialog*>("sellReturnLockUnavailable");
        return message && message->isVisible();
    }));
    EXPECT_TRUE(message->findChild<QLabel*>("dialogMessage")->text().startsWith("The sell return password could not be checked."));
    // The confirmation stays pending until the message is closed, so it has to be accepted before
    // a result can arrive.
    message->accept();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // With no way to check the password the return is refused and not let through.
    EXPECT_FALSE(*result);
}

} // namespace
