// The kit's server-first write on the sandbox's test entities: which failure
// may have been booked, and a create whose answer was lost looked up before
// it is posted again, by its reference or by what it holds.

#include "entity_kit_fixture.h"

#include "core/entity/server_first_repository.h"
#include "core/entity/server_first_write.h"
#include "core/http/http_transport.h"

// Server-first writes of the test records, by their reference and as an
// entity told by its name, online against the sandbox.
class ServerFirstKitTest : public EntityKitSandboxTest
{
protected:
    void SetUp() override
    {
        EntityKitSandboxTest::SetUp();
        NetworkStatusSource& network = container().read(connectivityInstanceProvider);
        serverFirst_ = std::make_unique<ServerFirstRepository<TestRecordEntity>>(*service_, *dao_, network);
        namedService_ = std::make_unique<EntityService<TestNamedEntity>>(container().read(dioProvider));
        namedDao_ = std::make_unique<EntityDao<TestNamedEntity>>(db());
        named_ = std::make_unique<ServerFirstRepository<TestNamedEntity>>(*namedService_, *namedDao_, network);
        namedHandler_ = std::make_unique<EntitySyncHandler<TestNamedEntity>>(*namedService_, *namedDao_);
    }
    void TearDown() override
    {
        namedHandler_.reset();
        named_.reset();
        namedDao_.reset();
        namedService_.reset();
        serverFirst_.reset();
        EntityKitSandboxTest::TearDown();
    }
    std::optional<qint64> bookedIdOf(const QString& key)
    {
        const auto r = server_->database().row("SELECT id FROM test_entities WHERE client_key = ?", {key.toStdString()});
        return r ? std::optional<qint64>(r->value(QStringLiteral("id")).toInteger()) : std::nullopt;
    }

    std::unique_ptr<ServerFirstRepository<TestRecordEntity>> serverFirst_;
    std::unique_ptr<EntityService<TestNamedEntity>> namedService_;
    std::unique_ptr<EntityDao<TestNamedEntity>> namedDao_;
    std::unique_ptr<ServerFirstRepository<TestNamedEntity>> named_;
    std::unique_ptr<EntitySyncHandler<TestNamedEntity>> namedHandler_;
};

namespace {

TEST(ServerFirstWrite, OnlyAFailureThatSurelyNeverReachedTheServerIsQueuedAsNeverTried)
{
    ApiResponse tooMany;
    tooMany.statusCode = 429;
    ApiResponse failing;
    failing.statusCode = 500;
    // As the transport leaves a request no server took.
    ApiRequest unsent;
    unsent.extra.insert(HttpTransport::kNeverSentKey, true);
    const ApiError refused(ApiError::Kind::ConnectionError, unsent, std::nullopt, QStringLiteral("Connection refused"));
    struct Case {
        const char* name;
        std::exception_ptr failure;
        bool mayBeBooked;
    };
    const QList<Case> cases{
        {"no answer after sending", std::make_exception_ptr(UnjudgedCallError(QStringLiteral("timed out"))), true},
        {"the service knows it never left", std::make_exception_ptr(UnjudgedCallError(QStringLiteral("refused"), false)), false},
        {"a dropped connection", std::make_exception_ptr(ApiError(ApiError::Kind::ConnectionError, ApiRequest{}, std::nullopt, "closed")), true},
        {"no connection could be made", std::make_exception_ptr(refused), false},
        {"the same in a service's words",
         std::make_exception_ptr(ApiError(refused.kind(), refused.request(), refused.response(), QStringLiteral("Failed to create"))), false},
        {"no connection in time", std::make_exception_ptr(ApiError(ApiError::Kind::ConnectionTimeout, ApiRequest{}, std::nullopt, "slow")), false},
        {"a rate limit", std::make_exception_ptr(ApiError::badResponse(tooMany)), false},
        {"a failure on the server's side", std::make_exception_ptr(ApiError::badResponse(failing)), true},
        {"an answer that could not be read", std::make_exception_ptr(AppException(QStringLiteral("bad JSON"))), true},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.failure);
        } catch (const std::exception& e) {
            EXPECT_EQ(server_first::lostAnswerOf(e).has_value(), c.mayBeBooked) << c.name;
        }
    }
}


// A create sent whose answer was lost is kept with an operation that says so,
// and its replay looks it up instead of posting it again; one that never left
// this computer is posted without asking first.
TEST_F(ServerFirstKitTest, ACreateIsLookedUpBeforeItIsPostedAgainOnlyWhenItMayHaveBeenBooked)
{
    ApiClientOptions nowhere;
    nowhere.baseUrl = QStringLiteral("http://127.0.0.1:9"); // nothing listens there
    ApiClient closed(nowhere);
    EntityService<TestRecordEntity> unreachable(closed);
    ServerFirstRepository<TestRecordEntity> neverSent(unreachable, *dao_, container().read(connectivityInstanceProvider));
    struct Case {
        const char* name;
        bool answerLost; // else no connection could be made
    };
    for (const Case& c : {Case{"answer lost", true}, Case{"never sent", false}}) {
        SCOPED_TRACE(c.name);
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (c.answerLost)
            server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/test-entities").onlyFor("POST"));
        ServerFirstRepository<TestRecordEntity>& repository = c.answerLost ? *serverFirst_ : neverSent;
        const TestRecord kept = awaitTask(repository.create(form(key, QString::fromLatin1(c.name))));
        ASSERT_TRUE(kept.localId);
        EXPECT_FALSE(kept.id) << "kept here";
        EXPECT_EQ(deliveriesOf(key), c.answerLost ? 1 : 0);
        std::optional<QueuedOperation> op;
        for (const QueuedOperation& o : queued())
            if (o.localEntityId == *kept.localId)
                op = o;
        ASSERT_TRUE(op);
        EXPECT_EQ(entity_kit::mayHaveReachedServer(*op), c.answerLost);

        const int posts = requestsTo("POST");
        const int lookups = requestsTo("GET");
        EXPECT_TRUE(awaitTask(handler_->handle(*op)));
        EXPECT_EQ(requestsTo("POST"), posts + (c.answerLost ? 0 : 1));
        EXPECT_EQ(requestsTo("GET"), lookups + (c.answerLost ? 1 : 0));
        EXPECT_EQ(deliveriesOf(key), 1);
        EXPECT_EQ(row(*kept.localId)->serverId, bookedIdOf(key));
    }
}

// Without a reference the replay finds the record by what it holds: not a
// record that looks the same and was stored here before, never while the list
// cannot be read. An edit made meanwhile rewrites the create and keeps what
// was sent: the replay finds the booked record by it, and the edit follows.
TEST_F(ServerFirstKitTest, ACreateWithoutAReferenceIsFoundByWhatItHolds)
{
    onServer(QStringLiteral("older"), QStringLiteral("Twin"));
    awaitTask(named_->syncAndCache());
    ASSERT_TRUE(rowOfKey(QStringLiteral("older")));
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/test-entities").onlyFor("POST"));
    const TestRecord kept = awaitTask(named_->create(form(key, QStringLiteral("Twin"))));
    ASSERT_TRUE(kept.localId);
    EXPECT_EQ(deliveriesOf(key), 1);
    awaitTask(named_->update(-*kept.localId, form(key, QStringLiteral("Twin, renamed"))));
    QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createTestRecord"));
    const QJsonObject rewritten = QJsonDocument::fromJson(ops[0].payload->toUtf8()).object();
    EXPECT_EQ(rewritten.value(QStringLiteral("name")), QStringLiteral("Twin, renamed"));
    const QJsonArray sent = rewritten.value(entity_kit::kSentVersionsKey).toArray();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("name")), QStringLiteral("Twin"));

    const int posts = requestsTo("POST");
    server_->addFault(sandbox::FaultRule::malformed(1, "/test-entities").onlyFor("GET"));
    EXPECT_THROW(awaitTask(namedHandler_->handle(ops[0])), TransientSyncError);
    EXPECT_TRUE(awaitTask(namedHandler_->handle(ops[0])));
    EXPECT_EQ(requestsTo("POST"), posts) << "the create was not posted again";
    EXPECT_EQ(deliveriesOf(key), 1);
    EXPECT_EQ(row(*kept.localId)->serverId, bookedIdOf(key)) << "its own record, not the older one";
    EXPECT_EQ(rowOfKey(QStringLiteral("older"))->serverId, bookedIdOf(QStringLiteral("older")));

    // The edit follows the booked record, with what the user typed last and
    // without the versions kept for the lookup.
    ops = queued();
    const auto update = std::find_if(ops.cbegin(), ops.cend(), [](const QueuedOperation& o) {
        return o.operationType == QLatin1String("updateTestRecord") && entity_kit::isOpenOperation(o);
    });
    ASSERT_NE(update, ops.cend());
    EXPECT_EQ(update->serverEntityId, QString::number(*bookedIdOf(key)));
    const QJsonObject edit = QJsonDocument::fromJson(update->payload->toUtf8()).object();
    EXPECT_EQ(edit.value(QStringLiteral("name")), QStringLiteral("Twin, renamed"));
    EXPECT_FALSE(edit.contains(entity_kit::kSentVersionsKey));
}

} // namespace
