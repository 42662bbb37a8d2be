// The register repository against the sandbox: opening online and offline,
// the online check, and the close table (offline; online 200, 201, 403, 404,
// 409, 500; no server id; missing local row) with its PUT body, queued
// payload, settings and row flags.

#include "register_fixture.h"

#include <QSemaphore>
#include <QTimer>

#include <utility>

namespace {

using sandbox::FaultRule;

// Adds openings with a chosen network state to the sandbox fixture. The tests switch the network
// through online_, which each repository call here is meant to see at the time it runs.
class RegisterRepositoryTest : public RegisterSandboxTest
{
protected:
    // Leaves the network on afterwards, so later calls in the test talk to the sandbox server.
    CashRegister openOnline(double amount = 100)
    {
        online_ = true;
        return awaitTask(repo().openRegister(1, amount));
    }
    // Turns the network back on before returning. A test that wants to stay offline has to set
    // online_ to false again itself.
    CashRegister openOffline(double amount = 100)
    {
        online_ = false;
        // The task is awaited to its end while still offline; switching back earlier could let the
        // opening reach the server.
        CashRegister r = awaitTask(repo().openRegister(1, amount));
        online_ = true;
        return r;
    }
};

// Covers what a successful opening leaves behind: the request body, a synced row, its totals, the
// settings naming the open register, and an empty queue.
TEST_F(RegisterRepositoryTest, AnOnlineOpeningIsASyncedRowWithItsTotalsAndTheRecord)
{
    const CashRegister reg = openOnline(100);
    ASSERT_GE(reg.id, 1);
    // The amount travels as text with a decimal, "100.0", not as a number; in the queued payload
    // of an offline opening it is a number.
    EXPECT_EQ(lastBody("/cash-register"),
              (QJsonObject{{"location_id", 1}, {"status", "open"}, {"initial_amount", "100.0"}}));
    // The local id is optional and is dereferenced from here on, so the test has to stop if it is
    // empty.
    ASSERT_TRUE(reg.localId);
    const auto stored = row(*reg.localId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serverId, reg.id);
    EXPECT_TRUE(stored->isSynced);
    EXPECT_FALSE(stored->needsSync);
    // The totals row exists at once, so that an offline sale adds to it.
    ASSERT_TRUE(totals(*reg.localId));
    EXPECT_EQ(totals(*reg.localId)->initialCash, 100);
    EXPECT_EQ(reg.userName, QStringLiteral("Mx Alex Morgan"));
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("open"));
    EXPECT_EQ(setting("lastOpenRegisterId"), QString::number(reg.id));
    EXPECT_TRUE(queued().isEmpty());
    // The inner try checks the message and throws again, so that EXPECT_THROW can check the type
    // as well.
    EXPECT_THROW(
        {
            try {
                awaitTask(repo().openRegister(1, 5));
            } catch (const AppException& e) {
                EXPECT_EQ(e.message(), QStringLiteral("There is already an open register. Please close it first."));
                throw;
            }
        },
        AppException);
    // The second opening was refused before a second register came into being on the server.
    EXPECT_EQ(serverRegisterCount(), 1);
}

// An offline opening must be usable at once and still be sent later: the row is marked for sync
// and one operation waits in the queue.
TEST_F(RegisterRepositoryTest, AnOfflineOpeningIsQueuedWithItsInitialCash)
{
    const CashRegister reg = openOffline(100);
    ASSERT_TRUE(reg.localId);
    // Until the server has given an id, the register carries its negated local id, so local row 1
    // shows as -1. A negative id therefore cannot collide with a server id.
    EXPECT_EQ(reg.id, -*reg.localId);
    const auto stored = row(*reg.localId);
    EXPECT_FALSE(stored->isSynced);
    EXPECT_TRUE(stored->needsSync);
    EXPECT_EQ(totals(*reg.localId)->initialCash, 100);
    // The totals were only created with the initial cash here, which does not count as an offline
    // change to them.
    EXPECT_FALSE(totals(*reg.localId)->lastModifiedOffline);
    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("openRegister"));
    EXPECT_EQ(ops[0].entityType, QStringLiteral("CashRegister"));
    // The payload is compared as text, so the key order and the "100.0" spelling are fixed too,
    // not just the values.
    EXPECT_EQ(ops[0].payload, QStringLiteral("{\"location_id\":1,\"initial_amount\":100.0}"));
    EXPECT_FALSE(ops[0].serverEntityId);
    // The record of the open register holds the negative id here, so readers of this setting must
    // cope with a minus sign.
    EXPECT_EQ(setting("lastOpenRegisterId"), QString::number(reg.id));
    EXPECT_EQ(serverRegisterCount(), 0);
}

// If the client took the lost answer for a failure and queued the opening, the same register would
// be opened twice. It has to find the one already booked and store that.
TEST_F(RegisterRepositoryTest, AnOpeningWhoseAnswerWasLostAdoptsTheServersRegister)
{
    // The check before the opening finds nothing; the opening is booked but
    // its answer never arrives.
    server().addFault(FaultRule::fail(404, 1, "/cash-register/check-open"));
    // Both faults apply once only, so the lookup after the lost answer gets through and can find
    // the booked register.
    server().addFault(FaultRule::dropAfterRead(1, "/cash-register"));
    const CashRegister reg = awaitTask(repo().openRegister(1, 40));
    EXPECT_GE(reg.id, 1);
    // One register on the server, one local row and an empty queue together show that the opening
    // was neither repeated nor left to be sent again.
    EXPECT_EQ(serverRegisterCount(), 1);
    EXPECT_EQ(registerRows(), 1);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(setting("lastOpenRegisterId"), QString::number(reg.id));
}

// A 500 is treated like a missing network: the register opens under a negative id and its opening
// is queued. Unlike with a lost answer, the server has booked nothing that could be adopted.
TEST_F(RegisterRepositoryTest, AServerFailureOpensLocally)
{
    server().addFault(FaultRule::fail(404, 1, "/cash-register/check-open"));
    server().addFault(FaultRule::fail(500, 1, "/cash-register"));
    const CashRegister local = awaitTask(repo().openRegister(1, 10));
    EXPECT_LT(local.id, 0);
    EXPECT_EQ(queued().size(), 1);
    EXPECT_EQ(serverRegisterCount(), 0);
}

// A 409 is a decision by the server, not an outage. Falling back to a local opening would queue
// something the server has already turned down, so the exception must come through with no row and
// no queued operation.
TEST_F(RegisterRepositoryTest, AConflictReachesTheCallerAndStoresNothing)
{
    server().addFault(FaultRule::fail(404, 1, "/cash-register/check-open"));
    server().addFault(FaultRule::fail(409, 1, "/cash-register"));
    try {
        awaitTask(repo().openRegister(1, 10));
        // Without this line a call that returns normally would skip the catch block and the test
        // would go on without noticing.
        ADD_FAILURE() << "a conflict must reach the caller";
    } catch (const CashRegisterApiException& e) {
        EXPECT_TRUE(e.isConflict());
        // Only the end of the message is fixed, so the part before the hint may vary.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(". You might already have an open register."))) << e.message().toStdString();
    }
    EXPECT_EQ(registerRows(), 0);
    EXPECT_TRUE(queued().isEmpty());
}

// When the server knows no open register, a synced local one is closed, but one whose opening is
// still queued stays open; closing that would lose a register the cashier is working with.
TEST_F(RegisterRepositoryTest, TheOnlineCheckFollowsTheServerButSparesAQueuedOpening)
{
    const CashRegister online = openOnline();
    // The server closed it behind our back: the check closes the local row.
    server().database().exec("UPDATE cash_registers SET status = 'close'");
    // The row and the settings have to change together: status closed, and no id left pointing at
    // a register that is no longer open.
    EXPECT_FALSE(awaitTask(repo().checkOpenRegister()));
    EXPECT_EQ(row(*online.localId)->status, QStringLiteral("close"));
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
    EXPECT_FALSE(setting("lastOpenRegisterId"));

    // Opened offline, its opening still queued: the server cannot know it yet.
    const CashRegister offline = openOffline();
    // The network is on again here, so this check does ask the server, and still returns the local
    // register with its negative id.
    const auto found = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, offline.id);
    EXPECT_EQ(row(*offline.localId)->status, QStringLiteral("open"));
}

// The server's figures were read before a sale here added to the register:
// written after it, they would take the sale's cash out again. They are kept
// until a check that nothing overtakes.
TEST_F(RegisterRepositoryTest, TheServersFiguresDoNotUndoASaleCountedWhileTheyWereRead)
{
    const CashRegister reg = openOnline(100);
    ASSERT_TRUE(reg.localId);
    const qint64 localId = *reg.localId;
    server().faults().resetInterrupt();
    // Holds back the one answer long enough to book a sale meanwhile; interrupt() further down
    // ends the wait, so the test does not take the full 20 seconds.
    server().addFault(FaultRule::delay(20000, "/cash-register/check-open", 1));
    // A QCoro task starts running when it is called, so the request is already on its way although
    // the result is awaited only later.
    QCoro::Task<std::optional<CashRegister>> check = repo().checkOpenRegister();
    // The one-time rule disappears when a request has used it, which shows that the check has
    // reached the server. Booking the sale before that would not produce the overlap.
    ASSERT_TRUE(waitUntil([this] { return server().faults().rules().empty(); }, 20000));
    // Writes to the local totals only; the server never hears of these 12.5.
    awaitTask(container().read(cashRegisterDetailsDaoProvider).incrementRegisterTotals(localId, 12.5, 0, 0));
    server().faults().interrupt();
    ASSERT_TRUE(awaitTask(std::move(check)));
    // The server's figure for cash sales is 0. Had the check written it, the sale would be missing
    // here.
    EXPECT_DOUBLE_EQ(totals(localId)->totalCashSales, 12.5);

    // Nothing in between: the server's figures are taken.
    ASSERT_TRUE(awaitTask(repo().checkOpenRegister()));
    // Back to 0, because the server does not know the sale and nothing changed locally during this
    // check. The protection covers an overlap, not local figures in general.
    EXPECT_DOUBLE_EQ(totals(localId)->totalCashSales, 0);
}

// The server said "open" before the cashier closed the register here: that
// answer, arriving after the close, must not open it again.
TEST_F(RegisterRepositoryTest, ACheckAnsweredBeforeTheRegisterWasClosedHereLeavesItClosed)
{
    const CashRegister reg = openOnline(100);
    ASSERT_TRUE(reg.localId);
    server().faults().resetInterrupt();
    // The delay comes after the request has been read, so the answer still says "open" however the
    // register changes here in the meantime.
    server().addFault(FaultRule::slowAfterRead(20000, 1, "/cash-register/check-open"));
    QCoro::Task<std::optional<CashRegister>> check = repo().checkOpenRegister();
    // Waits until the server has taken the request; a close before that would not be overtaken by
    // an older answer.
    ASSERT_TRUE(waitUntil([this] { return server().faults().rules().empty(); }, 20000));
    online_ = false; // closed while the network is away: the close waits in the queue
    awaitTask(repo().closeRegister(reg, 150, std::nullopt, std::nullopt, std::nullopt));
    // The network is back before the held answer is let go, so the check ends as an online one.
    online_ = true;
    server().faults().interrupt();
    // The check must report no open register, even though the answer it received contains one.
    EXPECT_FALSE(awaitTask(std::move(check)));
    EXPECT_EQ(row(*reg.localId)->status, QStringLiteral("close"));
    // The late answer may neither reopen the row nor be stored as a second one.
    EXPECT_EQ(registerRows(), 1);
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
    // The opening was synced, so the one operation left is the close. It must survive the check,
    // or the server would keep the register open.
    EXPECT_EQ(queued().size(), 1);
}

// The server's "no open register" arrives; before the check has settled
// what it means here, the opening of a register the server has just made
// is stored (the cashier's own opening, answered meanwhile). The check must
// not close that register: it was read before the register existed.
class CheckMeetsAnOpeningStoredMeanwhile : public RegisterRepositoryTest
{
protected:
    // The service hands its answer on through `afterAnswer` first, once.
    class HookedService : public CashRegisterService
    {
    public:
        using CashRegisterService::CashRegisterService;
        // The real request is finished first and its answer kept; whatever the hook changes can no
        // longer influence it.
        QCoro::Task<std::optional<CashRegister>> checkMyOpenRegister() override
        {
            std::optional<CashRegister> answer = co_await CashRegisterService::checkMyOpenRegister();
            // The hook is emptied before it is called, so a later check, or one started from
            // within the hook, does not run it again.
            if (afterAnswer)
                std::exchange(afterAnswer, {})();
            co_return answer;
        }
        std::function<void()> afterAnswer;
    };

    // The base configuration runs first and stays in force; only the register service is replaced
    // on top of it.
    void configure(ProviderContainer& container) override
    {
        RegisterRepositoryTest::configure(container);
        container.overrideWithBuild(cashRegisterServiceProvider, [](Ref& ref) { return createService<HookedService>(ref); });
    }
    // The cast is not checked at run time. It holds because configure() makes this provider build
    // a HookedService.
    HookedService& service() { return static_cast<HookedService&>(container().read(cashRegisterServiceProvider)); }
};

TEST_F(CheckMeetsAnOpeningStoredMeanwhile, TheRegisterStaysOpen)
{
    // The database's worker does one job after another: held here, the
    // check's next step waits behind this job, and the opening's write is
    // put in behind that step, so it lands between that step and the next.
    QSemaphore gate;
    // The semaphore starts at zero, so the job blocks until release(). The job reaches it through
    // a pointer to a local variable, which is why the test has to await all jobs before it ends.
    QSemaphore* held = &gate;
    std::vector<QCoro::Task<void>> jobs;
    service().afterAnswer = [&] {
        // Occupies the database worker first. Everything put in after it waits in order until the
        // semaphore is released.
        jobs.push_back(db().run([held](Connection&) { held->acquire(); }));
        // A zero timer fires on the next pass of the event loop, after the check has gone on and
        // put in its next step. Calling the write directly here would place it before that step.
        QTimer::singleShot(0, [&] {
            jobs.push_back(db().transaction([](Connection& c) {
                CashRegistersTableCompanion r;
                // The server has no register 77, so it can only come from this write and is easy
                // to find again below.
                r.serverId = std::optional<qint64>(77);
                r.businessId = qint64(1);
                r.locationId = qint64(1);
                r.userId = qint64(1);
                r.status = QStringLiteral("open");
                r.openedAt = QDateTime::currentDateTime();
                // Marked as synced with nothing queued, so the rule that spares a queued opening
                // does not apply. The check has to notice by other means that the row is newer
                // than its answer.
                r.isSynced = true;
                r.needsSync = false;
                cashRegistersTable.insert(c, r);
                // The settings are written in the same transaction as the row, so the check can
                // see both or neither, but not a row without its record.
                AppSettingsDao::setValueIn(c, QStringLiteral("lastRegisterStatus"), QStringLiteral("open"));
                AppSettingsDao::setValueIn(c, QStringLiteral("lastOpenRegisterId"), QStringLiteral("77"));
                AppSettingsDao::setValueIn(c, QStringLiteral("lastOpenRegisterLocationId"), QStringLiteral("1"));
                AppSettingsDao::setValueIn(c, QStringLiteral("lastOpenUserId"), QStringLiteral("1"));
            }));
            // Released only after the write is in line, which fixes the order: this blocked job,
            // the check's step, the write, the check's following step.
            held->release();
        });
    };
    // The result is not examined, because the answer is older than the register. What counts is
    // the state left in the database.
    awaitTask(repo().checkOpenRegister());
    for (QCoro::Task<void>& job : jobs)
        awaitTask(std::move(job));
    // Two jobs prove that both the hook and the timer ran; otherwise the test could pass without
    // the overlap ever happening.
    ASSERT_EQ(jobs.size(), 2);

    const auto stored = db().runBlocking([](Connection& c) {
        return cashRegistersTable.selectOne(c, Query(cashRegistersTable.col(&CashRegisterDbEntity::serverId) == qint64(77)));
    });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, QStringLiteral("open"));
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("open"));
    // Offline, the check answers from the local row and settings, so this shows that they still
    // fit together. Online, the server would again say that nothing is open.
    online_ = false;
    const auto local = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->id, 77);
}

// Without a network the answer comes from the stored settings and the row they point at, and that
// row must belong to the signed-in user.
TEST_F(RegisterRepositoryTest, TheOfflineAnswerIsTheSignedInUsersOwnRegisterOnly)
{
    const CashRegister reg = openOffline(25);
    online_ = false;
    const auto mine = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->localId, reg.localId);
    EXPECT_EQ(mine->initialCash, 25);
    // No sale has been made, so the expected cash equals the 25 put in at the opening.
    EXPECT_EQ(mine->expectedCash, 25);

    // A record pointing at another user's row finds nothing.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("UPDATE cash_registers_table SET user_id = 2")); });
    // The settings still name the row, but its user no longer matches. The check then also
    // corrects the record to "close", as the next line shows.
    EXPECT_FALSE(awaitTask(repo().checkOpenRegister()));
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
}

// --- closing -------------------------------------------------------------------

enum class Outcome { ClosedOnServer, Queued, Refused };

// One row of the close table. In the refusal text, %1 stands for the id of the register, which is
// known only once it has been opened.
struct CloseCase {
    const char* name;
    bool online;
    // Prepares the server once the register is open there (its id given).
    std::function<void(RegisterSandboxTest&, sandbox::SandboxServer&, long long)> prepare;
    Outcome outcome;
    const char* refusal = "";
};

// The fixture already derives from a test class, so the parameter is added through
// WithParamInterface instead of TestWithParam.
class CloseTable : public RegisterRepositoryTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTable, ClosesOnTheServerQueuesOrShowsTheRefusal)
{
    const CloseCase& c = GetParam();
    // Each case opens online, including the offline one, so the row has a server id and starts out
    // synced.
    const CashRegister reg = openOnline(100);
    // The server is changed after the opening and before the close, so the opening itself runs
    // undisturbed.
    c.prepare(*this, server(), reg.id);
    online_ = c.online;
    // Stays empty when the close goes through, so every outcome can state whether a refusal was
    // expected.
    std::optional<QString> refused;
    try {
        awaitTask(repo().closeRegister(reg, 150, std::nullopt, 3, std::nullopt));
    } catch (const AppException& e) {
        refused = e.message();
    }
    const auto stored = row(*reg.localId);
    const QList<QueuedOperation> ops = queued();
    switch (c.outcome) {
    case Outcome::ClosedOnServer: {
        EXPECT_FALSE(refused);
        // Card slips were not given: the request sends 0 for them, while the queued payload and
        // the local row keep them empty. The closing amount is text here and a number in the
        // queue.
        EXPECT_EQ(lastBody("/cash-register/" + std::to_string(reg.id)),
                  (QJsonObject{{"status", "close"}, {"closing_amount", "150.0"}, {"total_card_slips", 0}, {"total_cheques", 3}}));
        EXPECT_EQ(serverRegister(reg.id)->value("status").toString(), QStringLiteral("close"));
        EXPECT_EQ(serverRegister(reg.id)->value("closing_amount").toDouble(), 150);
        EXPECT_EQ(stored->status, QStringLiteral("close"));
        EXPECT_TRUE(stored->isSynced);
        EXPECT_FALSE(stored->needsSync);
        EXPECT_TRUE(stored->closedAt);
        EXPECT_TRUE(ops.isEmpty());
        EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
        EXPECT_FALSE(setting("lastOpenRegisterId"));
        break;
    }
    case Outcome::Queued: {
        EXPECT_FALSE(refused);
        EXPECT_EQ(stored->status, QStringLiteral("close"));
        // needsSync marks the close that is still to be sent. The row was synced by its opening,
        // and that flag is not taken back.
        EXPECT_TRUE(stored->needsSync);
        EXPECT_TRUE(stored->isSynced) << "is_synced is left as it was";
        EXPECT_EQ(stored->closingAmount, 150);
        EXPECT_EQ(stored->totalCheques, 3);
        EXPECT_FALSE(stored->totalCardSlips);
        ASSERT_EQ(ops.size(), 1);
        EXPECT_EQ(ops[0].operationType, QStringLiteral("closeRegister"));
        // The operation carries both ids: the local one to find the row, and the server's one, as
        // text, to address the register when the close is sent.
        EXPECT_EQ(ops[0].localEntityId, *reg.localId);
        EXPECT_EQ(ops[0].serverEntityId, QString::number(reg.id));
        EXPECT_EQ(ops[0].payload, QStringLiteral("{\"closing_amount\":150.0,\"total_card_slips\":null,\"total_cheques\":3,"
                                                 "\"closing_note\":null}"));
        EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
        EXPECT_FALSE(setting("lastOpenUserId"));
        break;
    }
    case Outcome::Refused: {
        ASSERT_TRUE(refused);
        // arg() fills in the id where the text has a %1, as in the 404 case; the other texts pass
        // through unchanged.
        EXPECT_EQ(*refused, QString::fromUtf8(c.refusal).arg(reg.id));
        // A refused close must leave no trace: the register stays open here and nothing waits to
        // be sent.
        EXPECT_EQ(stored->status, QStringLiteral("open"));
        EXPECT_TRUE(ops.isEmpty());
        EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("open"));
        break;
    }
    }
}

// The 403, 404 and 409 come from real changes to the server's data: another owner, a deleted
// register, one already closed. These are final answers and are shown to the cashier. A 500 says
// nothing about the register itself, so it ends like the offline case, in the queue. 200 and 201
// both count as closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseTable,
    ::testing::Values(
        CloseCase{"offline", false, [](auto&, auto&, long long) {}, Outcome::Queued},
        CloseCase{"online_200", true, [](auto&, auto&, long long) {}, Outcome::ClosedOnServer},
        CloseCase{"online_201", true, [](auto&, sandbox::SandboxServer& s, long long) { s.faults().setRegisterCloseStatus(201); },
                  Outcome::ClosedOnServer},
        CloseCase{"online_403", true,
                  [](auto&, sandbox::SandboxServer& s, long long) { s.database().exec("UPDATE cash_registers SET user_id = 2"); },
                  Outcome::Refused, "Failed to close register: You are not authorized."},
        CloseCase{"online_404", true,
                  [](auto&, sandbox::SandboxServer& s, long long) { s.database().exec("DELETE FROM cash_registers"); },
                  Outcome::Refused, "Failed to close register: Register with ID %1 not found."},
        CloseCase{"online_409", true,
                  [](auto&, sandbox::SandboxServer& s, long long) { s.database().exec("UPDATE cash_registers SET status = 'close'"); },
                  Outcome::Refused, "Failed to close register: This cash register is already closed. It might already be closed."},
        CloseCase{"online_500", true,
                  [](auto&, sandbox::SandboxServer& s, long long) { s.addFault(FaultRule::fail(500, 1, "/cash-register/")); },
                  Outcome::Queued}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The network is on here, but the server has no id for this register yet, so the close cannot be
// sent directly and has to wait behind its opening.
TEST_F(RegisterRepositoryTest, ARegisterWithoutServerIdIsClosedLocallyWithoutServerEntityId)
{
    const CashRegister reg = openOffline(100);
    awaitTask(repo().closeRegister(reg, 80, 2, std::nullopt, QStringLiteral("  ")));
    // Checks that no request was made with the negative id in its path.
    EXPECT_FALSE(lastRecord("/cash-register/" + std::to_string(reg.id)));
    const QList<QueuedOperation> ops = queued();
    // The opening comes first and the close second; in this order the register exists on the
    // server by the time it is to be closed.
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[1].operationType, QStringLiteral("closeRegister"));
    EXPECT_FALSE(ops[1].serverEntityId);
    // The reverse of the close table: slips are given and cheques are null. A note of two blanks
    // is neither trimmed nor turned into null, in the payload or in the row.
    EXPECT_EQ(ops[1].payload, QStringLiteral("{\"closing_amount\":80.0,\"total_card_slips\":2,\"total_cheques\":null,"
                                             "\"closing_note\":\"  \"}"));
    EXPECT_EQ(row(*reg.localId)->closingNote, QStringLiteral("  "));
}

TEST_F(RegisterRepositoryTest, AMissingLocalRowIsAnErrorAndQueuesNothing)
{
    const CashRegister reg = openOffline(100);
    CashRegister gone = reg;
    // No row has this local id. The close must throw and not queue an operation for a register
    // that does not exist here.
    gone.localId = 999;
    EXPECT_THROW(awaitTask(repo().closeRegister(gone, 80, std::nullopt, std::nullopt, std::nullopt)), AppException);
    EXPECT_EQ(queued().size(), 1) << "only the opening";
    // The failed close has not touched the record of the register that is really open.
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("open"));
    CashRegister noLocal = reg;
    // A register without any local id is refused in the same way as one whose row is missing.
    noLocal.localId.reset();
    EXPECT_THROW(awaitTask(repo().closeRegister(noLocal, 80, std::nullopt, std::nullopt, std::nullopt)), AppException);
}

} // namespace
