// The database providers: one database per container, DAO members shared,
// the database closed once when the container goes, and callers waiting on it
// then resumed before anything of the container is destroyed.

#include "db_test_support.h"

#include "core/database/database_exception.h"
#include "core/database/database_providers.h"
#include "core/database/core_dao_providers.h"

#include <QFileInfo>

namespace {

// What a waiting caller saw when it resumed.
struct WaitTrace {
    // Set by the repository's destructor. The trace is shared with the test, so it can still be
    // written at that point and read once the container is gone.
    bool ownerGone = false;
    bool resumedWhileOwnerLived = false;
    int firstResult = 0;
    bool laterCallRefused = false;
    bool finished = false;
};

// A repository of the container, in the middle of two database calls when the
// container ends.
class WaitingRepository
{
public:
    WaitingRepository(AppDatabase& db, std::shared_ptr<WaitTrace> trace) : db_(db), trace_(std::move(trace)) {}
    ~WaitingRepository() { trace_->ownerGone = true; }

    // After each suspension the coroutine goes on using members of this object, so it must be
    // resumed before the repository is destroyed.
    QCoro::Task<void> readTwice()
    {
        trace_->firstResult = co_await db_.run([](Connection&) { return 42; });
        // Copied at the moment of resumption, because ownerGone is true by the time the test can
        // look.
        trace_->resumedWhileOwnerLived = !trace_->ownerGone;
        try {
            co_await db_.run([](Connection&) { return 1; });
        } catch (const DatabaseException&) {
            trace_->laterCallRefused = true;
        }
        // Reached only if the second call succeeds or fails with DatabaseException; another
        // exception type would leave this false.
        trace_->finished = true;
    }

private:
    AppDatabase& db_;
    std::shared_ptr<WaitTrace> trace_;
};

// The default builder throws, so a container that lacks the override fails at the first read.
const Provider<WaitingRepository> waitingRepositoryProvider{
    QStringLiteral("waitingRepository"),
    [](Ref&) -> std::unique_ptr<WaitingRepository> { throw std::logic_error("overridden in the test"); }};

using DatabaseProvidersTest = DatabaseTest;

TEST_F(DatabaseProvidersTest, DaoProvidersHandOutTheDatabasesOwnMembers)
{
    ProviderContainer container;
    container.overrideWithBuild(localDatabaseProvider, [this](Ref&) { return makeDatabase(); });
    AppDatabase& db = container.read(localDatabaseProvider);
    // Addresses are compared, not contents: a second database or DAO with equal state would fail
    // here.
    EXPECT_EQ(&container.read(appDatabaseProvider), &db);
    EXPECT_EQ(&container.read(queuedOperationDaoProvider), &db.queuedOperationDao());
    EXPECT_EQ(&container.read(queuedOperationDaoProvider), &container.read(queuedOperationDaoProvider));
    EXPECT_EQ(&container.read(appSettingsDaoProvider), &db.appSettingsDao());
    EXPECT_EQ(&container.read(appSettingsDaoProvider).database(), &db);
}

TEST_F(DatabaseProvidersTest, TheRealProviderBuildsALazyDatabaseAndClosesItOnceWithTheContainer)
{
    AppDatabase* db = nullptr;
    {
        ProviderContainer container;
        // The pointer is valid only inside this block, since the container owns the database.
        db = &container.read(localDatabaseProvider);
        EXPECT_FALSE(db->isClosed());
        EXPECT_TRUE(db->path().endsWith(QStringLiteral("/morquent_offline_db_v1.sqlite")));
        EXPECT_FALSE(QFileInfo::exists(db->path())); // nothing touched the disk
        // Empties the log just before the container ends, so the single line counted below was
        // written by that end and not by the start.
        capturedLog().take();
    }
    EXPECT_EQ(capturedLog().take().filter(QStringLiteral("[DB Provider]")).size(), 1);
}

TEST_F(DatabaseProvidersTest, ACallerWaitingOnTheDatabaseResumesBeforeTheContainerDestroysIt)
{
    auto trace = std::make_shared<WaitTrace>();
    // Declared outside the block so that the coroutine outlives the container and can be resumed
    // while it ends.
    std::optional<QCoro::Task<void>> task;
    {
        ProviderContainer container;
        container.overrideWithBuild(localDatabaseProvider, [this](Ref&) { return makeDatabase(); });
        container.overrideWithBuild(waitingRepositoryProvider, [trace](Ref& ref) {
            return std::make_unique<WaitingRepository>(ref.watch(localDatabaseProvider), trace);
        });
        // The coroutine runs at once up to its first co_await and is left suspended there, which
        // the next line confirms.
        task.emplace(container.read(waitingRepositoryProvider).readTwice());
        EXPECT_FALSE(trace->finished);
    }
    EXPECT_TRUE(trace->finished) << "the caller resumed during the end of the container, not after it";
    EXPECT_TRUE(trace->resumedWhileOwnerLived);
    EXPECT_EQ(trace->firstResult, 42) << "the job already queued ran";
    EXPECT_TRUE(trace->laterCallRefused) << "a call after the end began fails at once";
    EXPECT_TRUE(trace->ownerGone);
}

} // namespace
