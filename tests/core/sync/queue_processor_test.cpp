/*
 * Runs a queue processor over rows in a test database and checks what each ends as: its status,
 * retry count and failure text, and what the run reports as left. A test first gives each entity
 * type a behaviour, then queues rows, then runs; the handlers put what they are given into seen_,
 * so order and repeats can be compared. The processor is built by a provider when it is first
 * read, from the behaviours known at that moment. A test that changes a behaviour after that has
 * to invalidate the provider, or the old handlers stay in use.
 */
#include "core/database/session_settings.h"
#include "core/http/api_error.h"
#include "core/sync/queue_processor.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "sync_test_support.h"

#include <QJsonDocument>

namespace {

// The processor is declared last and so destroyed first, before the handlers, events and flag it
// was built from.
struct ProcessorBox {
    SyncHandlerMap handlers;
    SyncEvents events;
    bool cancelled = false;
    std::unique_ptr<QueueProcessor> processor;
};

class QueueProcessorTest : public SyncFixture
{
protected:
    // Takes effect only when the box is built, so it has to come before the first processor(),
    // box() or run(), or be paired with an invalidate. A second call for the same entity replaces
    // the first.
    void use(const QString& entity, FakeHandler::Behaviour behaviour)
    {
        behaviours_[entity] = std::move(behaviour);
    }

    QueueProcessor& processor() { return *container_.read(processorProvider_).processor; }
    ProcessorBox& box() { return container_.read(processorProvider_); }
    // Blocks until the coroutine has ended, so a test can read rows right after it, and locals
    // captured by reference in a behaviour are still alive while it runs.
    void run() { QCoro::waitFor(processor().process()); }

    QList<qint64> seen_;
    QList<std::pair<qint64, SyncStatus>> sellEvents_;
    std::map<QString, FakeHandler::Behaviour> behaviours_;
    const Provider<ProcessorBox> processorProvider_{QStringLiteral("testProcessor"), [this](Ref& ref) {
        auto box = std::make_unique<ProcessorBox>();
        for (const auto& [entity, behaviour] : behaviours_)
            box->handlers.emplace(entity, std::make_unique<FakeHandler>(behaviour, &seen_));
        // Listens for "Sell" alone; status changes of other entity types must not show up in
        // sellEvents_.
        box->events.onStatusChanged(QStringLiteral("Sell"), [this](Ref&, qint64 id, SyncStatus s) { sellEvents_.append({id, s}); });
        // The box is on the heap, so this pointer stays valid when the unique_ptr is moved out to
        // the provider. The cancel check reads the flag through it, so a test can set it in the
        // middle of a run.
        ProcessorBox* raw = box.get();
        box->processor = std::make_unique<QueueProcessor>(ref, raw->handlers, raw->events, [raw] { return raw->cancelled; });
        return box;
    }};
};

// The missing response (nullopt) is what makes this a call that got no answer, as opposed to
// rejection(), where the server did answer.
ApiError connectionError()
{
    ApiRequest request;
    request.path = QStringLiteral("/test");
    return ApiError(ApiError::Kind::ConnectionError, request, std::nullopt, QStringLiteral("Connection refused"));
}

// The message in the body ends up in the failure reason with a source tag: {"message":"Server
// Error"} is recorded as ["server"] Server Error.
ApiError rejection(int status, const QByteArray& body)
{
    ApiResponse response;
    response.statusCode = status;
    response.setBody(body);
    return ApiError::badResponse(response);
}

TEST_F(QueueProcessorTest, ReplaysEveryPendingOperationOldestFirstInBatchesOfTen)
{
    use(QStringLiteral("Unit"), succeed());
    QList<qint64> ids;
    // Twelve rows need more than one batch of ten. Each has a local id of its own, so none has to
    // wait behind another operation of the same record.
    for (int i = 0; i < 12; ++i)
        ids << queue(QStringLiteral("Unit"), i);
    run();
    EXPECT_EQ(seen_, ids);
    for (const auto& op : allRows())
        EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted);
    EXPECT_FALSE(processor().waitingForConnection());
}

TEST_F(QueueProcessorTest, ARejectedOperationIsTriedThreeTimesInOneRunThenFails)
{
    int calls = 0;
    use(QStringLiteral("Unit"), [&](const QueuedOperation& op) -> QCoro::Task<bool> {
        if (op.localEntityId == 1) {
            ++calls;
            // Thrown inside a coroutine, so it reaches the processor when the task is awaited and
            // not at the call itself.
            throw rejection(422, R"({"message":"The name has already been taken."})");
        }
        co_return true;
    });
    const qint64 bad = queue(QStringLiteral("Unit"), 1);
    const qint64 good = queue(QStringLiteral("Unit"), 2);
    run();
    // A 4xx verdict is retried within the same run until the limit of three; compare the server
    // fault below, which gets one try per pass.
    EXPECT_EQ(calls, 3);
    const QueuedOperation failed = row(bad);
    EXPECT_EQ(failed.status, QueuedOperation::kStatusFailed);
    EXPECT_EQ(failed.retryCount, 3);
    EXPECT_EQ(failed.failureReason.value_or(QString()),
              QStringLiteral("Max retries (3) exceeded: [\"server\"] The name has already been taken."));
    // The good row was queued after the bad one but belongs to another record, so the failure does
    // not hold it back.
    EXPECT_EQ(row(good).status, QueuedOperation::kStatusCompleted);
}

// A 5xx is the server's fault, not the record's (as the client's failure, or
// as a service's call the server did not judge): tried once a pass, the
// others going on, and counted in what the run says waits.
TEST_F(QueueProcessorTest, AServerFaultLeavesTheOperationForALaterPassAndTheRunSaysWhatWaits)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* reason;
    } faults[] = {
        {"a 500 answer", [] { throw rejection(500, R"({"message":"Server Error"})"); },
         R"(Attempt 1/3 failed: ["server"] Server Error)"},
        {"a call the server did not judge", [] { throw UnjudgedSyncError(QStringLiteral("Server Error")); },
         "Attempt 1/3 failed: Server Error"},
    };
    qint64 record = 0;
    for (const auto& [name, fail, reason] : faults) {
        SCOPED_TRACE(name);
        // Gives records 10 and 11 in the first round, 20 and 21 in the second, so rows left from
        // one round are never of the same record as those of the next.
        record += 10;
        bool serverFails = true;
        seen_.clear();
        // The structured binding is copied under its own name because a lambda cannot capture one
        // directly before C++20. serverFails stays a reference, so the test can switch the fault
        // off between two runs of the same handler.
        use(QStringLiteral("Unit"), [&, fail = fail, record](const QueuedOperation& op) -> QCoro::Task<bool> {
            if (serverFails && op.localEntityId == record)
                fail();
            co_return true;
        });
        // Drops the box of the previous round; the next read builds one with the behaviour just
        // set.
        container_.invalidate(processorProvider_);
        const qint64 faulty = queue(QStringLiteral("Unit"), record);
        const qint64 behind = queue(QStringLiteral("Unit"), record, QStringLiteral("update"));
        const qint64 other = queue(QStringLiteral("Unit"), record + 1);
        run();
        EXPECT_EQ(std::count(seen_.cbegin(), seen_.cend(), faulty), 1) << "once in this pass";
        EXPECT_EQ(row(faulty).status, QueuedOperation::kStatusPending);
        // The text names attempt 1 of 3, although the row stays pending and is not tried again in
        // this run.
        EXPECT_EQ(row(faulty).failureReason.value_or(QString()), QLatin1String(reason));
        EXPECT_EQ(row(behind).status, QueuedOperation::kStatusPending);
        EXPECT_EQ(row(other).status, QueuedOperation::kStatusCompleted);
        EXPECT_TRUE(processor().leftForLaterRun());
        EXPECT_FALSE(processor().waitingForConnection());
        // Of the three rows, the faulty one is the 1 in laterPass and its update the 1 in behind;
        // the other record is completed and in neither.
        EXPECT_EQ(processor().left().laterPass, 1);
        EXPECT_EQ(processor().left().behind, 1);
        EXPECT_EQ(processor().left().failed, 0);

        serverFails = false;
        // The same processor runs again and its figures start afresh. Once the create goes
        // through, the update behind it follows in the same run.
        run();
        EXPECT_EQ(row(faulty).status, QueuedOperation::kStatusCompleted);
        EXPECT_EQ(row(behind).status, QueuedOperation::kStatusCompleted);
        EXPECT_EQ(processor().left().total(), 0);
    }
}

TEST_F(QueueProcessorTest, FailureReasonsOfEarlierAttemptsAndLongMessagesAreCut)
{
    const QString longMessage(300, QLatin1Char('x'));
    int calls = 0;
    // Declared before the behaviour, which captures it by reference, and filled in by queue()
    // before the run starts.
    qint64 id = 0;
    std::vector<std::optional<QString>> reasons;
    use(QStringLiteral("Unit"), [&](const QueuedOperation&) -> QCoro::Task<bool> {
        // Each attempt's reason is overwritten by the next, so it is read at the start of the
        // following attempt: the second call sees the text of attempt 1, the third that of attempt
        // 2. That gives two entries for three calls.
        if (calls > 0)
            reasons.push_back(row(id).failureReason);
        ++calls;
        throw AppException(longMessage);
        // Never reached, but it makes the lambda a coroutine; without it the exception would be
        // thrown by the call and not by the awaited task.
        co_return false;
    });
    id = queue(QStringLiteral("Unit"));
    run();
    ASSERT_EQ(reasons.size(), 2u);
    // The prefix has 20 characters and 200 of the 300 are kept, so the stored reason is 220 long.
    EXPECT_EQ(*reasons[0], QStringLiteral("Attempt 1/3 failed: ") + longMessage.left(200));
    EXPECT_EQ(*reasons[1], QStringLiteral("Attempt 2/3 failed: ") + longMessage.left(200));
}

// A failure that says nothing against the operation leaves it pending and
// uncounted. When the server is out of reach (the connectivity says so, or,
// where nothing probes, the call got no answer at all) the run ends there;
// when it answers, only the failing record waits: its later operation keeps
// its place behind it, the other records go through.
TEST_F(QueueProcessorTest, ATransientErrorWaitsAndEndsTheRunOnlyWhenTheServerIsOutOfReach)
{
    struct Thrower {
        std::function<void()> fail;
        bool answered; // the server answered, without a verdict
    };
    // The SocketException case is a plain AppException, the type that counted as an attempt in the
    // test above; here its text is what marks it as a connection failure.
    const std::vector<Thrower> throwers = {
        {[] { throw connectionError(); }, false},
        {[] { throw rejection(503, R"({"message":"down"})"); }, true},
        {[] { throw rejection(429, "{}"); }, true},
        {[] { throw AppException(QStringLiteral("SocketException: Failed host lookup")); }, false},
        {[] { throw TransientSyncError(QStringLiteral("The server could not confirm whether the sale is booked")); }, true},
    };
    for (const bool connectionLost : {true, false}) {
        for (const Thrower& thrower : throwers) {
            // A 503 while still connected gives false and the run goes on; the same 503 after the
            // connection is lost gives true and the run ends.
            const bool outOfReach = connectionLost || !thrower.answered;
            SCOPED_TRACE(std::string(connectionLost ? "connection lost, " : "still connected, ")
                         + (thrower.answered ? "answered" : "no answer"));
            container_.invalidate(processorProvider_);
            // The round before leaves pending rows for records 1 and 2, which would be replayed
            // here and spoil seen_.
            QCoro::waitFor(db().run([](Connection& c) { return queuedOperationsTable.deleteAll(c); }));
            // Needed because the handler of an earlier round may have left the connectivity at
            // none.
            setConnectivity(ConnectivityResult::wifi);
            seen_.clear();
            use(QStringLiteral("Unit"), [&](const QueuedOperation& op) -> QCoro::Task<bool> {
                if (op.localEntityId == 1) {
                    // Changed inside the handler, just before the failure, so the run starts
                    // connected and finds the connection gone only when it judges the error.
                    if (connectionLost)
                        setConnectivity(ConnectivityResult::none);
                    thrower.fail();
                }
                co_return true;
            });
            const qint64 first = queue(QStringLiteral("Unit"), 1);
            const qint64 laterOfFirst = queue(QStringLiteral("Unit"), 1, QStringLiteral("update"));
            const qint64 other = queue(QStringLiteral("Unit"), 2);
            run();
            const QueuedOperation op = row(first);
            EXPECT_EQ(op.status, QueuedOperation::kStatusPending);
            EXPECT_EQ(op.retryCount, 0);
            EXPECT_TRUE(op.failureReason.value_or(QString()).startsWith(QStringLiteral("Waiting for connection: ")));
            // The prefix is 24 characters long, so the whole reason may have at most 204.
            EXPECT_LE(op.failureReason->size(), int(QStringLiteral("Waiting for connection: ").size() + 180));
            EXPECT_EQ(row(laterOfFirst).status, QueuedOperation::kStatusPending);
            // No reason at all shows that the later operation was not tried, only held.
            EXPECT_FALSE(row(laterOfFirst).failureReason.has_value());
            EXPECT_EQ(processor().waitingForConnection(), outOfReach);
            EXPECT_EQ(processor().leftForLaterRun(), !outOfReach);
            if (outOfReach) {
                EXPECT_EQ(seen_, QList<qint64>{first}) << "the run ends at the first transient failure";
                EXPECT_EQ(row(other).status, QueuedOperation::kStatusPending);
            } else {
                EXPECT_EQ(seen_, (QList<qint64>{first, other})) << "the record behind it waits, the others go on";
                EXPECT_EQ(row(other).status, QueuedOperation::kStatusCompleted);
            }
        }
    }
}

// An operation that failed for good, at the head of the queue, lets the
// records behind it through; a later operation of its own record keeps its
// place behind it, in this run and the next.
TEST_F(QueueProcessorTest, AFailedOperationAtTheHeadHoldsBackOnlyItsOwnRecord)
{
    use(QStringLiteral("User"), [&](const QueuedOperation& op) -> QCoro::Task<bool> {
        // Only the create is rejected. The update would succeed if it were sent, so its staying
        // pending proves that it was held back.
        if (op.localEntityId == 1 && op.operationType == QStringLiteral("create"))
            throw rejection(422, R"({"message":"The username has already been taken."})");
        co_return true;
    });
    const qint64 head = queue(QStringLiteral("User"), 1);
    const qint64 headsUpdate = queue(QStringLiteral("User"), 1, QStringLiteral("update"));
    QList<qint64> behind;
    for (qint64 localId = 2; localId <= 12; ++localId)
        behind << queue(QStringLiteral("User"), localId);
    run();
    EXPECT_EQ(row(head).status, QueuedOperation::kStatusFailed);
    EXPECT_EQ(row(headsUpdate).status, QueuedOperation::kStatusPending);
    for (const qint64 id : behind)
        EXPECT_EQ(row(id).status, QueuedOperation::kStatusCompleted) << id;
    EXPECT_FALSE(processor().waitingForConnection());

    // The next pass: the failed one stays failed and still holds its record.
    seen_.clear();
    run();
    // Neither the failed create nor the update behind it reaches the handler; a failed row is not
    // retried by just running again.
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_EQ(row(headsUpdate).status, QueuedOperation::kStatusPending);
}

TEST_F(QueueProcessorTest, NotReadyYetStaysProcessingUntilTheNextRunResetsIt)
{
    bool ready = false;
    // Returning false is neither success nor failure: no attempt is counted, and the row keeps the
    // processing status.
    use(QStringLiteral("Purchase"), [&](const QueuedOperation&) -> QCoro::Task<bool> { co_return ready; });
    const qint64 a = queue(QStringLiteral("Purchase"), 1);
    const qint64 b = queue(QStringLiteral("Purchase"), 2);
    run();
    EXPECT_EQ(seen_.size(), 2) << "each is tried once per run";
    EXPECT_EQ(row(a).status, QueuedOperation::kStatusProcessing);
    EXPECT_EQ(row(b).status, QueuedOperation::kStatusProcessing);
    ready = true;
    // This run first puts rows still marked processing back in the queue, then sends them.
    run();
    EXPECT_EQ(row(a).status, QueuedOperation::kStatusCompleted);
    EXPECT_EQ(row(b).status, QueuedOperation::kStatusCompleted);
    // The reason written by the reset remains on the row after it completes, and the reset does
    // not count as a retry.
    EXPECT_EQ(row(a).failureReason.value_or(QString()),
              QStringLiteral(R"(["message","queuedOperations_reason_reset"] Interrupted while it was being sent; it is sent again.)"));
    EXPECT_EQ(row(a).retryCount, 0);
}

TEST_F(QueueProcessorTest, AnEntityTypeWithoutHandlerFailsAndTheRunGoesOn)
{
    use(QStringLiteral("Unit"), succeed());
    const qint64 orphan = queue(QStringLiteral("Gadget"));
    const qint64 unit = queue(QStringLiteral("Unit"));
    run();
    const QueuedOperation op = row(orphan);
    EXPECT_EQ(op.status, QueuedOperation::kStatusFailed);
    // With no handler a retry could not help, so the row fails at its first attempt and not its
    // third.
    EXPECT_EQ(op.retryCount, 1);
    EXPECT_EQ(op.failureReason.value_or(QString()),
              QStringLiteral(R"(Unhandled: ["message","queuedOperations_reason_unknownType","Gadget"] This program cannot )"
                             R"(send operations of type "Gadget".)"));
    EXPECT_EQ(row(unit).status, QueuedOperation::kStatusCompleted);
}

TEST_F(QueueProcessorTest, OnlySalesReportToTheUnsyncedSalesList)
{
    use(QStringLiteral("Sell"), succeed());
    use(QStringLiteral("Customer"), succeed());
    queue(QStringLiteral("Customer"), 7);
    queue(QStringLiteral("Sell"), 7);
    run();
    // Events carry the local id of the sale, not the id of its queue row. The customer has local
    // id 7 as well, so a report for it would add further pairs to this list.
    const QList<std::pair<qint64, SyncStatus>> expected{{7, SyncStatus::syncing}, {7, SyncStatus::success}};
    EXPECT_EQ(sellEvents_, expected);
}

TEST_F(QueueProcessorTest, CancellationDuringASuccessfulHandlerCompletesItAndStops)
{
    use(QStringLiteral("Unit"), [&](const QueuedOperation&) -> QCoro::Task<bool> {
        // Set while the first operation is in the handler. Its success must still be recorded, or
        // it would be sent again later; the flag only keeps the next one from starting.
        box().cancelled = true;
        co_return true;
    });
    const qint64 first = queue(QStringLiteral("Unit"), 1);
    const qint64 second = queue(QStringLiteral("Unit"), 2);
    run();
    EXPECT_EQ(row(first).status, QueuedOperation::kStatusCompleted);
    EXPECT_EQ(row(second).status, QueuedOperation::kStatusPending);
    EXPECT_EQ(seen_.size(), 1);
}

// One machine account, several users of the program: an operation is sent
// under the user who made it, at that user's sign-in; another user sends it
// only after taking it over. Rows queued before makers were recorded go
// under whoever is signed in, as before.
TEST_F(QueueProcessorTest, AnOperationIsSentUnderItsMakerOnly)
{
    QList<std::optional<qint64>> sentBy;
    use(QStringLiteral("Sell"), [&](const QueuedOperation& op) -> QCoro::Task<bool> {
        sentBy.append(op.createdBy);
        co_return true;
    });
    // New rows take both values from the settings: the id decides who may send, the name is stored
    // beside it.
    const auto signIn = [&](const char* id, const char* name) {
        QCoro::waitFor(settings().setValue(session_settings::kCurrentUserId, QString::fromLatin1(id)));
        QCoro::waitFor(settings().setValue(session_settings::kCurrentUserName, QString::fromUtf8(name)));
    };
    signIn("7", "Cara Cashier");
    const qint64 cashiers = queue(QStringLiteral("Sell"), 1);
    const qint64 another = queue(QStringLiteral("Sell"), 2);
    QueuedOperationsTableCompanion older = QueuedOperationsTableCompanion::insert("create", "Sell", 3, QString("{}"));
    // An explicit null, so the row has no maker even though Cara is signed in when it is added.
    older.createdBy = std::optional<qint64>();
    const qint64 legacy = QCoro::waitFor(dao().addOperation(older));
    EXPECT_EQ(row(cashiers).createdBy, std::optional<qint64>(7));
    EXPECT_EQ(row(cashiers).createdByName, std::optional<QString>("Cara Cashier"));
    EXPECT_EQ(row(legacy).createdBy, std::nullopt);

    signIn("1", "Ada Admin");
    run();
    EXPECT_EQ(seen_, QList<qint64>{legacy});
    EXPECT_EQ(row(cashiers).status, QueuedOperation::kStatusPending) << "waits for its maker";
    EXPECT_EQ(row(cashiers).retryCount, 0);
    // Two rows are still pending in the table, but both belong to user 7, so for user 1 the answer
    // is no.
    EXPECT_FALSE(QCoro::waitFor(dao().hasPendingOperations())) << "nothing more for this user to send";

    // Returns the number of rows taken over, and rewrites the maker's id and name to those of the
    // signed-in user.
    EXPECT_EQ(QCoro::waitFor(dao().takeOver(another)), 1);
    EXPECT_EQ(row(another).createdByName, std::optional<QString>("Ada Admin"));
    run();
    EXPECT_EQ(seen_, (QList<qint64>{legacy, another}));
    EXPECT_EQ(sentBy.last(), std::optional<qint64>(1)) << "sent as the administrator's own, by choice";
    EXPECT_EQ(row(cashiers).status, QueuedOperation::kStatusPending);

    signIn("7", "Cara Cashier");
    // The row was neither tried nor counted while others were signed in, so it goes out now as if
    // new.
    run();
    EXPECT_EQ(seen_, (QList<qint64>{legacy, another, cashiers}));
    EXPECT_EQ(sentBy.last(), std::optional<qint64>(7));
    EXPECT_EQ(row(cashiers).status, QueuedOperation::kStatusCompleted);
}

TEST_F(QueueProcessorTest, EmptyQueueEndsAtOnce)
{
    // No behaviour was set, so the processor has no handlers here; the run has to return by
    // itself.
    run();
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_FALSE(processor().waitingForConnection());
}

} // namespace
