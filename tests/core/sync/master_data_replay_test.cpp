// The replay rules the master-data sync handlers share: an update goes to the
// queued server id or else the row's and waits while there is none, a delete
// the server no longer knows counts as done (any other failure leaves the row),
// a row that never reached the server is only deleted here, and a create whose
// row already has a server id is not sent again.

#include "sync_test_support.h"

#include "core/sync/master_data_replay.h"

using namespace master_data_replay;

namespace {

struct FakeRow
{
    qint64 localId = 0;
    std::optional<qint64> serverId;
};

QCoro::Task<std::optional<FakeRow>> rowTask(std::optional<FakeRow> row) { co_return row; }

// Counts the calls; throws `failure` when one is given.
QCoro::Task<void> call(int* calls, std::exception_ptr failure)
{
    ++*calls;
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}

QueuedOperation op(std::optional<QString> serverId)
{
    QueuedOperation o;
    o.operationType = QStringLiteral("updateThing");
    o.entityType = QStringLiteral("Thing");
    o.localEntityId = 7;
    o.serverEntityId = std::move(serverId);
    o.payload = QStringLiteral("{}");
    return o;
}

const UpdateResolveTexts kUpdateTexts{QStringLiteral("resolving %1"), QStringLiteral("unresolved %1")};
const DeleteTexts kDeleteTexts{QStringLiteral("Thing"), QStringLiteral("no server id %1"), QStringLiteral("deleted %1")};

class MasterDataReplayTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureSyncTestLogging(); }
};

} // namespace

TEST_F(MasterDataReplayTest, AnUpdateGoesToTheQueuedServerIdElseTheRowsAndWaitsWithoutOne)
{
    struct Case
    {
        std::optional<QString> queued;
        std::optional<FakeRow> row;
        std::optional<qint64> expected;
        int lookups;
    };
    const Case cases[] = {
        {QStringLiteral(" 42 "), FakeRow{7, 99}, 42, 0}, // the queued id wins; the row is not read
        {std::nullopt, FakeRow{7, 99}, 99, 1},
        {std::nullopt, FakeRow{7, std::nullopt}, std::nullopt, 1}, // its create is still pending
        {std::nullopt, std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        int lookups = 0;
        const auto findRow = [&](qint64 localId) {
            ++lookups;
            EXPECT_EQ(localId, 7);
            return rowTask(c.row);
        };
        EXPECT_EQ(awaitTask(updateServerId(op(c.queued), findRow, kUpdateTexts)), c.expected) << c.queued.value_or("-").toStdString();
        EXPECT_EQ(lookups, c.lookups);
    }
}

TEST_F(MasterDataReplayTest, AQueuedServerIdThatIsNoNumberIsAClearError)
{
    const auto findRow = [](qint64) { return rowTask(std::nullopt); };
    try {
        awaitTask(updateServerId(op(QStringLiteral("abc")), findRow, kUpdateTexts));
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The queued server id \"abc\" is not a number."));
    }
}

TEST_F(MasterDataReplayTest, ADeleteTheServerNoLongerKnowsIsDoneAnyOtherFailureKeepsTheRow)
{
    struct Case
    {
        std::optional<QString> serverId;
        std::exception_ptr remoteFailure;
        int remoteCalls;
        int localCalls;
        bool throws;
    };
    const Case cases[] = {
        {QStringLiteral("5"), nullptr, 1, 1, false},
        {QStringLiteral("5"), std::make_exception_ptr(NotFoundException(QStringLiteral("gone"))), 1, 1, false},
        {QStringLiteral("5"), std::make_exception_ptr(AppException(QStringLiteral("in use"))), 1, 0, true},
        {std::nullopt, nullptr, 0, 1, false}, // never reached the server: deleted here only
    };
    for (const Case& c : cases) {
        int remote = 0;
        int local = 0;
        std::vector<qint64> remoteIds;
        const auto deleteRemote = [&](qint64 serverId) {
            remoteIds.push_back(serverId);
            return call(&remote, c.remoteFailure);
        };
        const auto deleteLocal = [&](qint64 localId) {
            EXPECT_EQ(localId, 7);
            return call(&local, nullptr);
        };
        bool threw = false;
        try {
            EXPECT_TRUE(awaitTask(replayDelete(op(c.serverId), deleteRemote, deleteLocal, kDeleteTexts)));
        } catch (const AppException& e) {
            threw = true;
            EXPECT_EQ(e.message(), QStringLiteral("in use"));
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(remote, c.remoteCalls);
        EXPECT_EQ(local, c.localCalls);
        if (c.remoteCalls) {
            EXPECT_EQ(remoteIds, std::vector<qint64>{5});
        }
    }
}

TEST_F(MasterDataReplayTest, ACreateIsSentOnlyWhileItsRowHasNoServerId)
{
    EXPECT_TRUE(alreadyCreated(std::optional<FakeRow>(FakeRow{7, 12}), QStringLiteral("Thing"), 7));
    EXPECT_FALSE(alreadyCreated(std::optional<FakeRow>(FakeRow{7, std::nullopt}), QStringLiteral("Thing"), 7));
    EXPECT_FALSE(alreadyCreated(std::optional<FakeRow>(), QStringLiteral("Thing"), 7));
}

TEST_F(MasterDataReplayTest, APayloadThatIsMissingOrNoObjectIsAClearError)
{
    QueuedOperation o = op(std::nullopt);
    o.payload = QStringLiteral("[1]");
    try {
        decodedPayload(o, QStringLiteral("thing"));
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The queued thing data is not a JSON object."));
    }
    o.payload.reset();
    try {
        requirePayload(o);
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Payload missing for updateThing"));
    }
}
