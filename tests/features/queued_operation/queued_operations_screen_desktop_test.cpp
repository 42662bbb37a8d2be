/*
 * Drives the desktop screen of queued operations through the same container, queue and sync
 * service it reads from, and checks what it shows and what its buttons do to the stored rows. The
 * fixture overrides the providers the screen needs; a test then writes rows, chooses the user and
 * the rights, calls open() and looks widgets up by object name. Rows change in the database first
 * and reach the screen through the queue's stream, so a check after a write waits with settle() or
 * waitUntil(). The plain tests at the end need no container: they check how operation types and
 * stored failure reasons turn into text in English and Arabic.
 */
#include "core/feature_registry/operation_texts.h"
#include "core/http/api_error.h"
#include "core/sync/queued_operations_provider.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_test_support.h"
#include "features/queued_operation/views/queued_operations_screen_desktop.h"
#include "core/l10n/interface_locale.h"
#include "core/database/session_settings.h"
#include "core/session/auth_provider.h"
#include "core/session/user_rights.h"
#include "test_support/await_task.h"
#include "generated/failure_text.h"
#include "generated/l10n/s.h"
#include "test_support/ui_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The overrides capture this, so a test steers them through the members below. holds reads admin_
// and held_ each time it is asked, while user_ is read when the container builds the auth
// notifier. Setting all of them before open() covers both.
class QueuedOperationsScreenTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        // container_ and addHandler() are inherited, so the base is set up before anything is
        // overridden or registered on them.
        SyncFixture::SetUp();
        SyncService::Options options;
        // An hour is far longer than a test runs, so work that waits for the start-up delay stays
        // out of the tests.
        options.startupDelay = std::chrono::hours(1);
        // options is captured by copy because the container may run this builder after SetUp() has
        // returned and the local is gone.
        container_.overrideWithBuild<SyncService>(syncServiceProvider, [options](Ref& ref) {
            return std::make_unique<SyncService>(ref, options);
        });
        // Sends of "Sell" rows end here instead of at a server, and sent_ counts them. The retry
        // and take-over tests wait on that count to know that a sync really reached the row.
        addHandler(QStringLiteral("Sell"), [this](const QueuedOperation&) -> QCoro::Task<bool> {
            ++sent_;
            co_return false; // stays queued, so the screen keeps showing it
        });
        auto texts = std::make_unique<OperationTexts>();
        // A catalogue entry is a pointer to a member of S, so its label follows the language of
        // the S it is asked with; a fixed one reads the same in each language. "updateProduct" and
        // "deleteSell", which tests below also queue, are left out on purpose of this list and
        // have no label.
        texts->add(QStringLiteral("createSell"), &S::op_createSell);
        texts->addFixed(QStringLiteral("updateSell"), QStringLiteral("Edit sale"));
        texts->add(QStringLiteral("createAdjustment"), &S::op_createAdjustment);
        // The container takes ownership here, so each text has to be added before this line; texts
        // is null afterwards.
        container_.overrideWith(operationTextsProvider, std::move(texts));
        // The signed-in user's rights: the administrator's unless a test narrows them.
        auto rights = std::make_unique<UserRights>();
        // Reports the rights as loaded and free of problems, so what a test sees of them depends
        // on holds alone.
        rights->problem = [](ProviderContainer&, bool* loading) -> std::optional<QString> {
            *loading = false;
            return std::nullopt;
        };
        // One matching right out of anyOf is enough. For a user who is not the administrator an
        // empty anyOf gives false, since std::any_of finds nothing in an empty range.
        rights->holds = [this](ProviderContainer&, const QStringList& anyOf) {
            return admin_ || std::any_of(anyOf.begin(), anyOf.end(), [this](const QString& p) { return held_.contains(p); });
        };
        // The callback is dropped, so a screen that is already open is not told when a test
        // changes held_ or admin_. Tests that change the rights close the screen and open a new
        // one.
        rights->onChange = [](ProviderContainer&, QObject*, std::function<void()>) {};
        container_.overrideWith(userRightsProvider, std::move(rights));
        // Who is signed in: nobody unless a test says.
        container_.overrideWithBuild<AuthNotifier>(authProvider, [this](Ref&) {
            // The choice is made when the notifier is built, not when the override is set, which
            // is why a test can still fill user_ after SetUp().
            return std::make_unique<AuthNotifier>(nullptr, nullptr,
                                                  user_ ? AuthState::authenticated(*user_) : AuthState::unauthenticated());
        });
    }

    // Call it after the rows and rights are in place. Assigning to screen_ builds the new screen
    // before it destroys the old one, so tests that reopen call screen_.reset() first and never
    // have two alive. The returned reference lasts until the next open() or reset.
    QueuedOperationsScreenDesktop& open()
    {
        screen_ = std::make_unique<QueuedOperationsScreenDesktop>(container_);
        screen_->resize(900, 700);
        settle();
        return *screen_;
    }
    // Lets the queue stream deliver its latest list.
    void settle()
    {
        // isData() can already be true from an earlier list, so after a later write this wait may
        // end at once; the pump that follows gives the new list time to reach the widgets.
        waitUntil([&] { return container_.read(queuedOperationsProvider).state().isData(); });
        pump(60);
    }
    QString text(const char* name)
    {
        auto* l = screen_->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Type and name must both match; otherwise the result is null. Tests rely on that null to show
    // that a button is absent and not just disabled.
    template <class W>
    W* child(const QString& name) { return screen_->findChild<W*>(name); }
    QStringList rowLabels()
    {
        // Built afresh on each call from the widgets that exist now, so two calls around a filter
        // click can give different lists.
        QStringList out;
        for (auto* row : screen_->findChildren<QFrame*>()) {
            // QLabel derives from QFrame, so the search also returns the labels inside the rows;
            // the name prefix keeps just the row frames.
            if (row->objectName().startsWith(QStringLiteral("operationRow_")))
                out << row->findChild<QLabel*>(QStringLiteral("operationLabel"))->text();
        }
        return out;
    }

    // A member of the derived class, so it is destroyed before the members of the base, among them
    // the container it was built on.
    std::unique_ptr<QueuedOperationsScreenDesktop> screen_;
    // Counts calls of the "Sell" handler, not successes: the handler always answers false.
    int sent_ = 0;
    // While true, holds grants whatever it is asked and held_ has no effect. A test about rights
    // must set it to false first.
    bool admin_ = true;
    // Names of the rights granted while admin_ is false, compared as whole strings: "sell.view"
    // does not grant "sell.create".
    QStringList held_;
    // Empty means signed out. The maker stored on a queued row does not come from here but from
    // the session settings, so a test about makers sets both.
    std::optional<User> user_;
};

TEST_F(QueuedOperationsScreenTest, AnEmptyQueueIsAllCaughtUpOnlineAndOffline)
{
    open();
    EXPECT_EQ(text("bannerTitle"), QStringLiteral("Everything is synced"));
    EXPECT_EQ(text("bannerText"), QStringLiteral("All your sales and changes are on the server."));
    EXPECT_EQ(text("count_waiting"), QStringLiteral("0"));
    EXPECT_EQ(text("count_sending"), QStringLiteral("0"));
    EXPECT_EQ(text("count_failed"), QStringLiteral("0"));
    EXPECT_EQ(text("allCaughtUpTitle"), QStringLiteral("All caught up"));
    // Having nothing to send does not remove the button; being offline does, as the last check
    // shows.
    EXPECT_NE(child<QPushButton>(QStringLiteral("syncNowButton")), nullptr);
    // No settle() follows, so the banner and the button must have changed by the time this call is
    // done.
    setConnectivity(ConnectivityResult::none);
    EXPECT_EQ(text("bannerTitle"), QStringLiteral("Working offline"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("syncNowButton")), nullptr) << "no sync button offline";
}

// The banner adds up what the counters keep apart: one pending row and one being processed make "2
// changes", while count_waiting and count_sending show 1 each. The singular and plural wordings
// are both covered.
TEST_F(QueuedOperationsScreenTest, BannerCountsEveryOpenOperationAndTheButtonWaitsWhileSyncing)
{
    queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    open();
    EXPECT_EQ(text("bannerTitle"), QStringLiteral("Online"));
    EXPECT_EQ(text("bannerText"), QStringLiteral("1 change waiting to be sent."));
    const qint64 second = queue(QStringLiteral("Sell"), 2, QStringLiteral("createSell"));
    setStatus(second, QueuedOperation::kStatusProcessing);
    settle();
    EXPECT_EQ(text("bannerText"), QStringLiteral("2 changes waiting to be sent."));
    EXPECT_EQ(text("count_waiting"), QStringLiteral("1"));
    EXPECT_EQ(text("count_sending"), QStringLiteral("1"));
    // The status is set by hand, so the test sees the syncing look without a send that could end
    // before the checks. The button stays on the screen but is disabled, whereas offline it is
    // gone.
    container_.read(syncStatusProvider).set(SyncStatus::syncing);
    EXPECT_EQ(text("bannerTitle"), QStringLiteral("Sending your changes…"));
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("syncNowButton"))->isEnabled());
}

// Of the two rows, the pending one appears under "all" and "pending" and the processing one under
// "all" alone, so the failed filter finds nothing and its empty text shows.
TEST_F(QueuedOperationsScreenTest, FiltersShowWaitingOrFailedAndProcessingOnlyUnderAll)
{
    queue(QStringLiteral("Product"), 1, QStringLiteral("updateProduct"));
    const qint64 sending = queue(QStringLiteral("Sell"), 2, QStringLiteral("createSell"));
    setStatus(sending, QueuedOperation::kStatusProcessing);
    open();
    EXPECT_EQ(rowLabels().size(), 2);
    EXPECT_TRUE(rowLabels().contains(QStringLiteral("updateProduct"))) << "types without a label show raw";
    QTest::mouseClick(child<QToolButton>(QStringLiteral("filter_pending")), Qt::LeftButton);
    EXPECT_EQ(rowLabels(), QStringList{QStringLiteral("updateProduct")});
    QTest::mouseClick(child<QToolButton>(QStringLiteral("filter_failed")), Qt::LeftButton);
    EXPECT_TRUE(rowLabels().isEmpty());
    EXPECT_EQ(text("nothingHere"), QStringLiteral("Nothing here."));
    // With no failed row in the queue there is nothing to retry, and the button is not built at
    // all.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("retryAllButton")), nullptr);
    // The old screen goes while its filter still stands on failed, so the check after reopening
    // shows that the choice does not outlive the screen.
    screen_.reset();
    open();
    EXPECT_EQ(screen_->filter(), QStringLiteral("all")) << "every opening starts with all";
}

// Three rows set the cases side by side: failed twice with a reason, failed without one, and still
// waiting. Retry and delete belong to failed rows, and the waiting row shows no retry button.
TEST_F(QueuedOperationsScreenTest, FailedRowsShowRetriesTheirReasonAndTheirActions)
{
    const qint64 failed = queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    // Each call adds one, so the two calls give the "Retries: 2" that the caption must end with.
    QCoro::waitFor(dao().incrementRetryCount(failed));
    QCoro::waitFor(dao().incrementRetryCount(failed));
    setStatus(failed, QueuedOperation::kStatusFailed, QStringLiteral("Max retries (3) exceeded: stock"));
    const qint64 bare = queue(QStringLiteral("Sell"), 2, QStringLiteral("deleteSell"));
    setStatus(bare, QueuedOperation::kStatusFailed);
    const qint64 waiting = queue(QStringLiteral("Sell"), 3, QStringLiteral("updateSell"));
    open();
    auto* row = child<QFrame>(QStringLiteral("operationRow_%1").arg(failed));
    ASSERT_NE(row, nullptr);
    // Just the end is compared, because the caption starts with text the test does not fix, such
    // as when the row was queued.
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("caption"))->text().endsWith(QStringLiteral(" · Retries: 2")));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("failureReason"))->text(),
              QStringLiteral("Max retries (3) exceeded: stock"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("statusChip"))->text(), QStringLiteral("Failed"));
    auto* bareRow = child<QFrame>(QStringLiteral("operationRow_%1").arg(bare));
    // Without a stored reason the label is not created, which is stricter than finding it empty.
    EXPECT_EQ(bareRow->findChild<QLabel*>(QStringLiteral("failureReason")), nullptr);
    EXPECT_NE(child<QToolButton>(QStringLiteral("retryButton_%1").arg(bare)), nullptr);
    EXPECT_NE(child<QToolButton>(QStringLiteral("deleteButton_%1").arg(bare)), nullptr);
    EXPECT_EQ(child<QToolButton>(QStringLiteral("retryButton_%1").arg(waiting)), nullptr);
    auto* waitingRow = child<QFrame>(QStringLiteral("operationRow_%1").arg(waiting));
    EXPECT_FALSE(waitingRow->findChild<QLabel*>(QStringLiteral("caption"))->text().contains(QStringLiteral("Retries")));
    EXPECT_EQ(waitingRow->findChild<QLabel*>(QStringLiteral("operationLabel"))->text(), QStringLiteral("Edit sale"));
    // One failed row is enough to bring up the button for all of them, even with a waiting row in
    // the list.
    EXPECT_NE(child<QPushButton>(QStringLiteral("retryAllButton")), nullptr);
}

// A change that was tried and met a server fault (or no answer) says why it
// waits, and the banner says when the queue tries it next by itself.
TEST_F(QueuedOperationsScreenTest, AChangeThatWaitsSaysWhyAndWhenItIsTriedNext)
{
    const qint64 faulted = queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    setStatus(faulted, QueuedOperation::kStatusPending, QStringLiteral("Attempt 1/3 failed: Server Error"));
    const qint64 unanswered = queue(QStringLiteral("Sell"), 2, QStringLiteral("createSell"));
    setStatus(unanswered, QueuedOperation::kStatusPending, QStringLiteral("Waiting for connection: no answer"));
    // This row also has a stored reason, but one that tells of the queue's own housekeeping. It
    // counts among the 3 changes in the banner, yet shows no waitReason.
    const qint64 reset = queue(QStringLiteral("Sell"), 3, QStringLiteral("createSell"));
    setStatus(reset, QueuedOperation::kStatusPending, QStringLiteral("Reset from stuck processing state"));
    // The running sync service's own schedule.
    container_.read(syncServiceProvider);
    // The service works out its next try some time after it is built. Opening the screen before
    // that value exists could give a banner without the "Next try at" part.
    ASSERT_TRUE(waitUntil([&] { return container_.read(syncServiceProvider).nextQueueTry().has_value(); }));
    open();
    // The time itself depends on the clock, so the comparison stops right before it.
    EXPECT_TRUE(text("bannerText").startsWith(QStringLiteral("3 changes waiting to be sent. Next try at ")))
        << text("bannerText").toStdString();
    const auto why = [&](qint64 id) {
        auto* l = child<QFrame>(QStringLiteral("operationRow_%1").arg(id))->findChild<QLabel*>(QStringLiteral("waitReason"));
        return l ? l->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(why(faulted), QStringLiteral("Attempt 1/3 failed: Server Error"));
    EXPECT_EQ(why(unanswered), QStringLiteral("Waiting for connection: no answer"));
    EXPECT_EQ(why(reset), QStringLiteral("<none>")) << "the program's own bookkeeping is no reason";
}

// A row reads in the user's words: the operation's text and when it was
// queued, never the program's own name of the entity ("StockAdjustment").
TEST_F(QueuedOperationsScreenTest, ARowNamesItsOperationInTheUsersWords)
{
    const qint64 id = queue(QStringLiteral("StockAdjustment"), 4, QStringLiteral("createAdjustment"));
    open();
    auto* row = child<QFrame>(QStringLiteral("operationRow_%1").arg(id));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("operationLabel"))->text(), QStringLiteral("Create Stock Adjustment"));
    // Goes through each label of the row, so the caption is held to the rule as well. "Create
    // Stock Adjustment" passes because of its space.
    for (QLabel* label : row->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("StockAdjustment"))) << label->text().toStdString();
}

// Retrying a single row keeps the retry count, here 1, while the button for all rows sets it back
// to 0; see the test of that button below.
TEST_F(QueuedOperationsScreenTest, RetryingOneOperationSendsItAgainKeepingItsCount)
{
    const qint64 id = queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    QCoro::waitFor(dao().incrementRetryCount(id));
    setStatus(id, QueuedOperation::kStatusFailed, QStringLiteral("Max retries (3) exceeded: x"));
    open();
    QTest::mouseClick(child<QToolButton>(QStringLiteral("retryButton_%1").arg(id)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sent_ == 1; }));
    const QueuedOperation op = row(id);
    EXPECT_EQ(op.retryCount, 1);
    // The handler has answered false by now, so a new reason may already be stored. The test asks
    // only that the old "Max retries" text is gone.
    EXPECT_FALSE(op.failureReason.has_value() && op.failureReason->startsWith(QStringLiteral("Max")));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Retry"));
}

TEST_F(QueuedOperationsScreenTest, DeletingAsksFirstAndRemovesOnlyTheQueueRow)
{
    const qint64 id = queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    setStatus(id, QueuedOperation::kStatusFailed);
    open();
    bool answer = false;
    int asked = 0;
    QString asked_about;
    // Takes the place of the dialog. answer is captured by reference, so the same callback
    // declines the first click and accepts the second once the test has changed it.
    screen_->setConfirmDelete([&](QWidget*, QString operation) -> QCoro::Task<bool> {
        ++asked;
        asked_about = operation;
        co_return answer;
    });
    QTest::mouseClick(child<QToolButton>(QStringLiteral("deleteButton_%1").arg(id)), Qt::LeftButton);
    // Waiting for the question alone is enough here: the answer is no, and there is no change in
    // the queue to wait for.
    ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
    EXPECT_EQ(asked_about, S::of(screen_.get()).op_createSell()) << "the question names what would be lost";
    EXPECT_EQ(allRows().size(), 1) << "cancelled: nothing deleted";
    answer = true;
    QTest::mouseClick(child<QToolButton>(QStringLiteral("deleteButton_%1").arg(id)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return allRows().isEmpty(); }));
    EXPECT_EQ(asked, 2);
    // The row can be gone before the notice is set, so the notice has a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !screen_->lastNotice().isEmpty(); }));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Success: Operation deleted successfully."));
    settle();
    EXPECT_EQ(text("allCaughtUpTitle"), QStringLiteral("All caught up"));
}

// Discarding an unsent sale loses it as surely as deleting it on the server:
// a user without the sale-delete right (a cashier) can only retry it. Each
// kind asks for its own right; a kind nobody listed is the administrator's.
TEST_F(QueuedOperationsScreenTest, DiscardingAFailedOperationTakesTheRightToDeleteItsRecord)
{
    // One expectation serves for both the button and the action: discardable says whether the
    // delete button shows and also whether handleDelete() asks and removes the row.
    struct Case {
        const char* entity;
        QStringList held;
        bool discardable;
    };
    // The pairs show that the right follows the kind of record: "sell.delete" discards a "Sell"
    // but not a "Purchase". "supplier.delete" is enough for a "Customer". "SomethingNew" stays
    // closed although two delete rights are held.
    const Case cases[] = {
        {"Sell", {QStringLiteral("sell.create"), QStringLiteral("sell.view")}, false},
        {"Sell", {QStringLiteral("sell.delete")}, true},
        {"Purchase", {QStringLiteral("sell.delete")}, false},
        {"Purchase", {QStringLiteral("purchase.delete")}, true},
        {"Customer", {QStringLiteral("supplier.delete")}, true},
        {"SomethingNew", {QStringLiteral("sell.delete"), QStringLiteral("purchase.delete")}, false},
    };
    // Without this, holds would grant each right and the refused cases could not occur.
    admin_ = false;
    for (const Case& c : cases) {
        // Set before open(), because a screen already open would not hear of the change.
        held_ = c.held;
        // Each case uses the same operation type, "createSell", so a difference in the outcome can
        // come only from the entity and the rights held.
        const qint64 id = queue(QString::fromLatin1(c.entity), 1, QStringLiteral("createSell"));
        setStatus(id, QueuedOperation::kStatusFailed, QStringLiteral("Server said no"));
        open();
        int asked = 0;
        screen_->setConfirmDelete([&](QWidget*, QString) -> QCoro::Task<bool> {
            ++asked;
            co_return true;
        });
        EXPECT_NE(child<QToolButton>(QStringLiteral("retryButton_%1").arg(id)), nullptr) << c.entity << ": can be retried";
        auto* del = child<QToolButton>(QStringLiteral("deleteButton_%1").arg(id));
        EXPECT_EQ(del != nullptr, c.discardable) << c.entity << " " << c.held.join(',').toStdString();
        // Asked for all the same (a screen older than the rights): refused, kept.
        awaitTask(screen_->handleDelete(id));
        // The right is checked before the question: a refused user is not asked at all and the row
        // stays, while an allowed one is asked once and the row goes.
        EXPECT_EQ(asked, c.discardable ? 1 : 0) << c.entity;
        EXPECT_EQ(allRows().size(), c.discardable ? 0 : 1) << c.entity;
        if (!c.discardable) {
            EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Error: ") + S::of(screen_.get()).queuedOperations_deleteNotAllowed());
        }
        // Both the screen and the rows a refusal kept must go before the next case, since
        // allRows().size() is compared with exactly 0 or 1.
        screen_.reset();
        for (const QueuedOperation& op : allRows())
            QCoro::waitFor(dao().deleteOperation(op.id));
    }
}

// The administrator signed in after a cashier whose sale failed: the row says
// whose it is and that it waits for them; it is neither retried nor sent
// here, unless the administrator chooses, after a question that says so, to
// send it under their own name, which takes the right to make a sale.
TEST_F(QueuedOperationsScreenTest, AnotherUsersOperationWaitsForItsMakerOrIsTakenOver)
{
    // Makes the auth notifier sign in user 1, the id that the second signedIn() call below puts in
    // the session settings.
    user_ = User();
    user_->id = 1;
    // Writes the session's id and name to the settings. queue() stamps the row with them as its
    // maker, and a take-over stamps it again with whoever is there at that moment.
    const auto signedIn = [&](const char* id, const char* name) {
        QCoro::waitFor(settings().setValue(session_settings::kCurrentUserId, QString::fromLatin1(id)));
        QCoro::waitFor(settings().setValue(session_settings::kCurrentUserName, QString::fromUtf8(name)));
    };
    signedIn("7", "Cara Cashier");
    const qint64 sale = queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    setStatus(sale, QueuedOperation::kStatusFailed, QStringLiteral("The given data was invalid."));
    // Comes after the row is written, so the row still belongs to user 7 while the session is now
    // user 1.
    signedIn("1", "Ada Admin");

    // Rights are checked one by one here: "sell.view" is too little to take the sale over, and
    // "sell.create", set further down, is enough.
    admin_ = false;
    held_ = {QStringLiteral("sell.view")};
    open();
    const S& s = S::of(screen_.get());
    auto* card = child<QFrame>(QStringLiteral("operationRow_%1").arg(sale));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("makerNote"))->text(), s.queuedOperations_waitsForMaker("Cara Cashier"));
    EXPECT_EQ(child<QToolButton>(QStringLiteral("retryButton_%1").arg(sale)), nullptr) << "not retried under another user";
    EXPECT_EQ(child<QPushButton>(QStringLiteral("takeOverButton_%1").arg(sale)), nullptr) << "without the right to sell";
    // Called without a button, as if the screen were older than the rights. The handler checks the
    // right again, reports an error and leaves user 7 as the maker.
    awaitTask(screen_->handleTakeOver(sale));
    EXPECT_EQ(screen_->lastNotice(), QStringLiteral("Error: ") + s.queuedOperations_takeOverNotAllowed());
    EXPECT_EQ(row(sale).createdBy, std::optional<qint64>(7));
    screen_.reset();

    held_ = {QStringLiteral("sell.create")};
    open();
    ASSERT_NE(child<QPushButton>(QStringLiteral("takeOverButton_%1").arg(sale)), nullptr);
    // In Arabic the row says the same, in Arabic.
    screen_->setLocale(l10n::interfaceLocale(u"ar"));
    // Fetched again after setLocale(), because S::of() goes by the locale the widget has at the
    // time of the call.
    const S& ar = S::of(screen_.get());
    EXPECT_EQ(child<QFrame>(QStringLiteral("operationRow_%1").arg(sale))->findChild<QLabel*>(QStringLiteral("makerNote"))->text(),
              ar.queuedOperations_waitsForMaker("Cara Cashier"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("takeOverButton_%1").arg(sale))->text(), ar.queuedOperations_takeOver());
    // Runs only when the variable names a directory. It saves a picture of the Arabic row and
    // checks nothing, so the test's result does not depend on it.
    if (const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR"); !dir.isEmpty()) {
        screen_->show();
        settle();
        screen_->grab().save(dir + QStringLiteral("/queued_operation_of_another_user_ar.png"));
    }
    screen_->setLocale(QLocale(QLocale::English));
    QString askedAbout;
    bool answer = false;
    // The third argument is the maker's name, kept to show that the question says whose sale it
    // is. answer is read at each call, so the first take-over is declined and the second goes
    // through.
    screen_->setConfirmTakeOver([&](QWidget*, QString, QString maker) -> QCoro::Task<bool> {
        askedAbout = maker;
        co_return answer;
    });
    awaitTask(screen_->handleTakeOver(sale));
    EXPECT_EQ(askedAbout, QStringLiteral("Cara Cashier"));
    EXPECT_EQ(row(sale).createdBy, std::optional<qint64>(7)) << "declined: stays the cashier's";
    answer = true;
    awaitTask(screen_->handleTakeOver(sale));
    const QueuedOperation taken = row(sale);
    // Id and name move together: the row now names user 1 and "Ada Admin", both from the session
    // settings.
    EXPECT_EQ(taken.createdBy, std::optional<qint64>(1));
    EXPECT_EQ(taken.createdByName, std::optional<QString>("Ada Admin"));
    EXPECT_EQ(taken.retryCount, 0);
    // No earlier step sent this sale, so any count above zero comes from the take-over.
    EXPECT_TRUE(waitUntil([&] { return sent_ > 0; })) << "sent at once, under the administrator";
}

// Both rows start with a count of 1. After the button each has been sent once and reads 0, even
// though the handler answered false and left them in the queue.
TEST_F(QueuedOperationsScreenTest, RetryAllResetsEveryFailedOperationAndSyncs)
{
    for (int i = 1; i <= 2; ++i) {
        const qint64 id = queue(QStringLiteral("Sell"), i, QStringLiteral("createSell"));
        QCoro::waitFor(dao().incrementRetryCount(id));
        setStatus(id, QueuedOperation::kStatusFailed, QStringLiteral("reason"));
    }
    open();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("retryAllButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sent_ == 2; }));
    for (const auto& op : allRows())
        EXPECT_EQ(op.retryCount, 0);
}

// In Arabic nothing of the screen's own stays English: the banner, the
// counters, the filters, the headings, the empty states; and it relabels
// itself in place when the language changes.
TEST_F(QueuedOperationsScreenTest, InArabicTheScreenLeavesNoEnglish)
{
    open();
    // The screen is built in English and switched while open, so these checks also cover the
    // relabelling in place. A text set only in the constructor would turn up in the list of
    // English left over.
    screen_->setLocale(l10n::interfaceLocale(u"ar"));
    const S& ar = S::of(screen_.get());
    EXPECT_EQ(text("allCaughtUpTitle"), ar.queue_allCaughtUp());
    QStringList left = englishLeftIn(screen_.get());
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();

    queue(QStringLiteral("Sell"), 1, QStringLiteral("createSell"));
    const qint64 failed = queue(QStringLiteral("StockAdjustment"), 2, QStringLiteral("createAdjustment"));
    setStatus(failed, QueuedOperation::kStatusFailed);
    settle();
    // The 2 is one pending and one failed row: the banner counts failed changes too.
    EXPECT_EQ(text("bannerText"), ar.queue_waitingCount(2));
    // The stored reason's English prefix is worded in Arabic; the failure's words stay as stored.
    setStatus(failed, QueuedOperation::kStatusFailed, QStringLiteral("Max retries (3) exceeded: ") + QString::fromUtf8("نفد المخزون"));
    settle();
    // The failure's words are Arabic here, so they follow the prefix with no isolate marks around
    // them, unlike the English "stock" in the table further down.
    EXPECT_EQ(child<QFrame>(QStringLiteral("operationRow_%1").arg(failed))->findChild<QLabel*>(QStringLiteral("failureReason"))->text(),
              QString::fromUtf8("تم تجاوز الحد الأقصى لعدد المحاولات (3): نفد المخزون"));
    // Guards the banner check above: if the catalogue's Arabic text were still the English one,
    // that check would pass without showing a translation.
    EXPECT_NE(ar.queue_waitingCount(2), QStringLiteral("2 changes waiting to be sent."));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("filter_pending")), Qt::LeftButton);
    // The second click falls on the filter already chosen, and the screen must still be free of
    // English after it.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("filter_pending")), Qt::LeftButton);
    left = englishLeftIn(screen_.get());
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    setConnectivity(ConnectivityResult::none);
    EXPECT_EQ(text("bannerTitle"), ar.queue_workingOffline());
    screen_->setLocale(QLocale(QLocale::English));
    EXPECT_EQ(text("bannerTitle"), QStringLiteral("Working offline"));
}

// The first text registered for a type wins, for catalogue and fixed texts alike. A type that was
// never registered comes back as it is, and an empty type gives an empty text.
TEST(QueuedOperationLabels, CatalogueFixedAndRawTypes)
{
    // Never shown; it only gives S::of() a widget to take the language from.
    QWidget place;
    const S& s = S::of(&place);
    OperationTexts texts;
    texts.add(QStringLiteral("createGroup"), &S::op_createGroup);
    texts.add(QStringLiteral("createGroup"), &S::op_createSell); // a second feature naming it changes nothing
    texts.addFixed(QStringLiteral("confirmPacked"), QStringLiteral("Order packed"));
    texts.addFixed(QStringLiteral("confirmPacked"), QStringLiteral("Packed"));
    const std::pair<const char*, const char*> cases[] = {
        {"createGroup", "Create Customer Group"}, {"confirmPacked", "Order packed"},
        {"updatePurchase", "updatePurchase"},     {"", ""},
    };
    for (const auto& [type, label] : cases)
        EXPECT_EQ(texts.text(s, QLatin1String(type)), QLatin1String(label)) << type;
    // Unlike an operation type, a status nobody knows is not shown raw but reads "Unknown".
    EXPECT_EQ(QueuedOperationsScreenDesktop::formatStatus(s, QStringLiteral("weird")), QStringLiteral("Unknown"));
    EXPECT_EQ(QueuedOperationsScreenDesktop::formatStatus(s, QStringLiteral("processing")), QStringLiteral("Processing"));
}

// The queue stores its reasons behind English prefixes of its own; a screen
// words the prefix in its language and keeps the failure's words after it.
TEST(QueuedOperationLabels, StoredReasonsSpeakTheScreensLanguage)
{
    const S& en = S::forLanguage(l10n::Language::En);
    const S& ar = S::forLanguage(l10n::Language::Ar);
    // The numbers in a prefix, such as 3 or 1/3, carry over into the Arabic. "Attempt one failed:
    // x" has no numbers there, so it is no known prefix and stays whole. U+2068 and U+2069 open
    // and close a Unicode isolate, which keeps the order of the English words from disturbing the
    // right-to-left sentence around them.
    const struct {
        const char* stored;
        const char* arabic;
    } cases[] = {
        // The stored English words stand apart in the Arabic sentence.
        {"Max retries (3) exceeded: stock", "تم تجاوز الحد الأقصى لعدد المحاولات (3): \u2068stock\u2069"},
        {"Attempt 1/3 failed: refused", "فشلت المحاولة 1/3: \u2068refused\u2069"},
        {"Waiting for connection: timed out", "بانتظار الاتصال: \u2068timed out\u2069"},
        {"Unhandled: two\nlines", "خطأ غير معالَج: \u2068two\nlines\u2069"},
        {"Attempt one failed: x", "Attempt one failed: x"},
        {"Reset from stuck processing state", "Reset from stuck processing state"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // In English the stored text must come back unchanged, line break included, because the
        // stored prefixes are already English.
        EXPECT_EQ(failureReasonText(en, QString::fromUtf8(c.stored)), QString::fromUtf8(c.stored)) << c.stored;
        EXPECT_EQ(failureReasonText(ar, QString::fromUtf8(c.stored)), QString::fromUtf8(c.arabic)) << c.stored;
    }
}

// Makes the error of a server's answer with this status and body. With an empty body only the
// status is left to report, so 500 reads "The server refused it (status 500)."
ApiError answered(int status, const QByteArray& body)
{
    ApiResponse response;
    response.statusCode = status;
    response.setBody(body);
    return ApiError::badResponse(response);
}

// The queue marks who wrote a failure's words: the program's own reasons are
// worded in the screen's language when they are read, the server's are shown
// as it sent them, and rows stored before the marks read as they were.
TEST(QueuedOperationLabels, StoredFailuresAreWordedByWhoWroteThem)
{
    const S& en = S::forLanguage(l10n::Language::En);
    const S& ar = S::forLanguage(l10n::Language::Ar);
    // Both prefixes end in a colon and a space, so adding a stored detail gives the text in the
    // form the queue keeps it.
    const QString attempt = QStringLiteral("Attempt 1/3 failed: ");
    const QString maxRetries = QStringLiteral("Max retries (3) exceeded: ");
    // Failed while the interface spoke Arabic: the queue keeps English words.
    const QLocale before;
    // The default locale belongs to the whole process. The line above keeps the current one, and
    // it is put back as soon as the failure is made, so the checks and later tests do not run in
    // Arabic.
    QLocale::setDefault(QLocale(QLocale::Arabic));
    const AppException productNotSent =
        l10n::failure([](const S& s) { return s.sells_failure_productNotSynced(QStringLiteral("12")); });
    QLocale::setDefault(before);

    // A mark is a bracketed list before the words: ["program"] for the program's own diagnostic,
    // ["message", key, arguments] for a catalogue message, which is worded anew in the reader's
    // language. A key that is no longer known falls back to the words kept after the mark, and a
    // mark that is cut short is shown as plain text. A program diagnostic has two isolates in
    // Arabic, one for the whole detail and one for the English words within it.
    const struct {
        const char* name;
        // Built with storedFailureDetail() for new rows and written out by hand for old or damaged
        // ones, so both go through the same reader.
        QString stored;
        const char* english;
        const char* arabic;
    } cases[] = {
        {"a local diagnostic", maxRetries + storedFailureDetail(LocalSyncFault(QStringLiteral("Payload missing for createSell"))),
         "Max retries (3) exceeded: Program error: Payload missing for createSell",
         "تم تجاوز الحد الأقصى لعدد المحاولات (3): \u2068خطأ في البرنامج: \u2068Payload missing for createSell\u2069\u2069"},
        {"a catalogue message", attempt + storedFailureDetail(productNotSent),
         "Attempt 1/3 failed: Sell Dependency resolution failed: Could not find server ID for product with local ID 12.",
         "فشلت المحاولة 1/3: تعذّر ربط البيع بما يعتمد عليه: لم يُعثر على معرّف الخادم للمنتج ذي المعرّف المحلي 12."},
        {"a refusal with nothing but its status", attempt + storedFailureDetail(answered(500, QByteArray())),
         "Attempt 1/3 failed: The server refused it (status 500).", "فشلت المحاولة 1/3: رفض الخادم العملية (الحالة 500)."},
        {"the server's message", attempt + storedFailureDetail(answered(422, R"({"message":"The name has already been taken."})")),
         "Attempt 1/3 failed: The name has already been taken.",
         "فشلت المحاولة 1/3: \u2068The name has already been taken.\u2069"},
        {"the server's message in a mark's shape",
         attempt + storedFailureDetail(answered(422, R"({"message":"[\"program\"] taken"})")),
         R"(Attempt 1/3 failed: ["program"] taken)", "فشلت المحاولة 1/3: \u2068[\"program\"] taken\u2069"},
        {"an answer lost", QString(stored_reason::kAnswerLost) + storedFailureDetail(LocalSyncFault(QStringLiteral("no id"))),
         "Sent online, the answer was lost: Program error: no id",
         "أُرسلت عبر الإنترنت وضاع الرد: \u2068خطأ في البرنامج: \u2068no id\u2069\u2069"},
        {"an old row's diagnostic", QStringLiteral("Max retries (3) exceeded: Payload missing for createSell"),
         "Max retries (3) exceeded: Payload missing for createSell",
         "تم تجاوز الحد الأقصى لعدد المحاولات (3): \u2068Payload missing for createSell\u2069"},
        {"an old row without a prefix", QStringLiteral("Reset from stuck processing state"),
         "Reset from stuck processing state", "Reset from stuck processing state"},
        {"a message this program no longer has", attempt + QStringLiteral(R"(["message","gone_key","x"] Kept words)"),
         "Attempt 1/3 failed: Kept words", "فشلت المحاولة 1/3: \u2068Kept words\u2069"},
        {"a mark cut short", attempt + QStringLiteral(R"(["message","sells_fail)"),
         R"(Attempt 1/3 failed: ["message","sells_fail)", "فشلت المحاولة 1/3: \u2068[\"message\",\"sells_fail\u2069"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureReasonText(en, c.stored), QString::fromUtf8(c.english)) << c.name;
        EXPECT_EQ(failureReasonText(ar, c.stored), QString::fromUtf8(c.arabic)) << c.name;
    }
    // What is stored reads in the log as it stands.
    EXPECT_EQ(cases[0].stored, QStringLiteral(R"(Max retries (3) exceeded: ["program"] Payload missing for createSell)"));
    // The key and its argument "12" let a reader word the message again, and the words after them
    // are English although the failure was made under an Arabic default locale.
    EXPECT_EQ(cases[1].stored,
              QStringLiteral(R"(Attempt 1/3 failed: ["message","sells_failure_productNotSynced","12"] Sell Dependency )"
                             R"(resolution failed: Could not find server ID for product with local ID 12.)"));

    // A pending operation put back after a stop shows no reason, old row or new.
    const QString reset = storedFailureDetail(
        l10n::failure<LocalSyncFault>([](const S& s) { return s.queuedOperations_reason_reset(); }));
    // The marked form and the plain text of older rows must both be recognised, or one of them
    // would show up as a reason for waiting.
    EXPECT_TRUE(isResetReason(reset));
    EXPECT_TRUE(isResetReason(QStringLiteral("Reset from stuck processing state")));
    EXPECT_FALSE(isResetReason(cases[0].stored));
    EXPECT_FALSE(isResetReason(attempt + reset)) << "a failed attempt is a reason to show";
}

} // namespace
