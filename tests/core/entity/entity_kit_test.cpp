// The entity kit on a small entity of its own, the sandbox's test entities:
// its JSON both ways from the field list, the download that keeps what is
// unsent here, the replay guard that never posts a create twice, and the
// server-first write whose answer was lost.

#include "core/database/core_dao_providers.h"
#include "core/database/app_settings_table.h"
#include "core/database/schema.h"
#include "core/connectivity/connectivity_service.h"
#include "core/entity/entity_kit.h"
#include "core/entity/server_first_repository.h"
#include "core/entity/server_first_write.h"
#include "core/entity/entity_table.h"
#include "core/http/api_client.h"
#include "core/http/http_transport.h"
#include "core/json/json_readers.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

// A record booked by its client key: the reference its creates carry.
#define TEST_RECORD_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                    \
    LOCAL(localId, std::optional<int>)                                                                                 \
    MODEL(id, std::optional<int>)                                                                                      \
    BOTH(clientKey, "client_key", QString, QString)                                                                    \
    BOTH(name, "name", std::optional<QString>, std::optional<QString>)                                                \
    ROW(note, "note", std::optional<QString>)                                                                          \
    MODEL(rank, std::optional<qint64>)                                                                                 \
    MODEL(bookedAt, std::optional<QDateTime>)                                                                          \
    MODEL(needsSync, bool)

struct TestRecord {
    ENTITY_MODEL_MEMBERS(TEST_RECORD_FIELDS)
    static TestRecord fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const TestRecord&) const = default;
};
ENTITY_MODEL_JSON(TestRecord, TEST_RECORD_FIELDS, entity_fields::JsonWrite::setOnly)

ENTITY_ROW_TYPES(TestRecordDbEntity, TestRecordsTableCompanion, TEST_RECORD_FIELDS)
ENTITY_TABLE(testRecordsTable, TestRecordDbEntity, TestRecordsTableCompanion, "test_records_table", TEST_RECORD_FIELDS)

struct TestRecordEntity {
    using Model = TestRecord;
    using Row = TestRecordDbEntity;
    using Companion = TestRecordsTableCompanion;
    static const Table<Row, Companion>& table() { return testRecordsTable; }
    static EntityNames names()
    {
        return {QStringLiteral("TestRecord"), QStringLiteral("test record"), QStringLiteral("test records"),
                QStringLiteral("/test-entities")};
    }
    static constexpr auto orderBy = &TestRecordDbEntity::clientKey;
    static inline const QString referenceKey = QStringLiteral("client_key");
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "client_key", c.clientKey);
        entity_kit::formValue(data, "name", c.name);
        return c;
    }
    ENTITY_MAPPING(TEST_RECORD_FIELDS)
};

// The same records as an entity whose creates carry no reference: a record
// is told by what it holds (its name).
struct TestNamedEntity {
    using Model = TestRecord;
    using Row = TestRecordDbEntity;
    using Companion = TestRecordsTableCompanion;
    static const Table<Row, Companion>& table() { return testRecordsTable; }
    static EntityNames names() { return TestRecordEntity::names(); }
    static constexpr auto orderBy = &TestRecordDbEntity::clientKey;
    static Companion fromForm(const QJsonObject& data) { return TestRecordEntity::fromForm(data); }
    ENTITY_MAPPING(TEST_RECORD_FIELDS)
    static bool isSameRecord(const TestRecord& listed, const QJsonObject& payload)
    {
        return listed.name == payload.value(QStringLiteral("name")).toString();
    }
};

namespace {

QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(EntityKitJson, TheFieldListReadsAndWritesTheModel)
{
    const TestRecord r = TestRecord::fromJson(obj(R"({"id": 4, "clientKey": "k", "name": null, "rank": 7,
                                                      "bookedAt": "2024-01-05T08:00:00.000000Z", "localId": 9})"));
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(r.clientKey, QStringLiteral("k"));
    EXPECT_FALSE(r.name);
    EXPECT_EQ(r.rank, 7);
    EXPECT_EQ(r.bookedAt, QDateTime(QDate(2024, 1, 5), QTime(8, 0), Qt::UTC));
    EXPECT_FALSE(r.localId) << "a local-only member is never read from JSON";
    EXPECT_FALSE(r.needsSync);

    // Set only: unset optionals stay out, a local-only member never goes in.
    TestRecord withLocal = r;
    withLocal.localId = 3;
    const QJsonObject written = withLocal.toJson();
    EXPECT_EQ(written.keys(), (QStringList{"bookedAt", "clientKey", "id", "needsSync", "rank"}));
    EXPECT_EQ(TestRecord::fromJson(written), r);
    EXPECT_TRUE(r.toString().startsWith(QStringLiteral("TestRecord(localId: null, id: 4, clientKey: k")));

    for (const char* bad : {R"({"id": 1})", R"({"clientKey": 5})", R"({"clientKey": "k", "id": "1"})",
                            R"({"clientKey": "k", "bookedAt": "soon"})", R"({"clientKey": "k", "rank": "7"})"})
        EXPECT_THROW(TestRecord::fromJson(obj(bad)), JsonReadError) << bad;
}

TEST(EntityKitTable, TheRowFollowsTheFieldListWithTheBookkeepingAround)
{
    EXPECT_EQ(testRecordsTable.columnNames(),
              (QStringList{"local_id", "server_id", "client_key", "name", "note", "needs_sync", "is_deleted_locally"}));
    TestRecord m;
    m.id = 12;
    m.clientKey = QStringLiteral("k");
    m.name = QStringLiteral("n");
    const TestRecordsTableCompanion c = entity_kit::downloadedRow<TestRecordEntity>(m);
    EXPECT_EQ(c.serverId.value(), std::optional<qint64>(12));
    EXPECT_FALSE(c.note.present()) << "a row-only column is left as it is stored";
    EXPECT_FALSE(c.needsSync.value());
    EXPECT_THROW(entity_kit::downloadedRow<TestRecordEntity>(TestRecord{}), AppException) << "a record without an id";

    TestRecordDbEntity row;
    row.localId = 5;
    row.serverId = 12;
    row.clientKey = QStringLiteral("k");
    row.needsSync = true;
    const TestRecord back = entity_kit::toModel<TestRecordEntity>(row);
    EXPECT_EQ(back.localId, 5);
    EXPECT_EQ(back.id, 12);
    EXPECT_TRUE(back.needsSync);
}

std::shared_ptr<const Schema> kitSchema()
{
    auto s = std::make_shared<Schema>(1);
    s->table(appSettingsTable).table(queuedOperationsTable).table(testRecordsTable);
    return s;
}

class EntityKitSandboxTest : public SandboxTest
{
protected:
    EntityKitSandboxTest()
    {
        setup_.schema = kitSchema();
        setup_.signIn = true;
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        service_ = std::make_unique<EntityService<TestRecordEntity>>(container().read(dioProvider));
        dao_ = std::make_unique<EntityDao<TestRecordEntity>>(db());
        repository_ = std::make_unique<LocalFirstRepository<TestRecordEntity>>(
            *service_, *dao_, container().read(queuedOperationDaoProvider), [this] { ++syncRequests_; });
        handler_ = std::make_unique<EntitySyncHandler<TestRecordEntity>>(*service_, *dao_);
        server_->database().exec("DELETE FROM test_entities");
    }
    void TearDown() override
    {
        handler_.reset();
        repository_.reset();
        dao_.reset();
        service_.reset();
        SandboxTest::TearDown();
    }

    qint64 onServer(const QString& key, const QString& name)
    {
        return server_->database().insert("INSERT INTO test_entities (client_key, name) VALUES (?, ?)",
                                          {key.toStdString(), name.toStdString()});
    }
    std::optional<TestRecordDbEntity> row(qint64 localId) { return awaitTask(dao_->byLocalId(localId)); }
    std::optional<TestRecordDbEntity> rowOfKey(const QString& key)
    {
        for (const TestRecordDbEntity& r : db().runBlocking([](Connection& c) { return testRecordsTable.select(c); }))
            if (r.clientKey == key)
                return r;
        return std::nullopt;
    }
    QList<QueuedOperation> queued()
    {
        return awaitTask(container().read(queuedOperationDaoProvider).getPendingOperations());
    }
    long long deliveriesOf(const QString& key)
    {
        const auto r = server_->database().row("SELECT deliveries FROM test_entities WHERE client_key = ?", {key.toStdString()});
        return r ? r->value(QStringLiteral("deliveries")).toInteger() : 0;
    }
    int requestsTo(const std::string& method)
    {
        int n = 0;
        for (const sandbox::RequestRecord& r : server_->stats().requests())
            if (r.method == method && r.path.find("/test-entities") != std::string::npos)
                ++n;
        return n;
    }
    // A record made here whose first post the server booked without its
    // answer arriving; the operation has been tried once.
    TestRecord madeWithLostAnswer(const QString& key)
    {
        const TestRecord made = awaitTask(repository_->create(form(key, QStringLiteral("Once"))));
        const QList<QueuedOperation> ops = queued();
        EXPECT_EQ(ops.size(), 1);
        server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/test-entities").onlyFor("POST"));
        EXPECT_ANY_THROW(awaitTask(handler_->handle(ops.first())));
        awaitTask(container().read(queuedOperationDaoProvider).incrementRetryCount(ops.first().id));
        return made;
    }
    static QJsonObject form(const QString& key, const QString& name)
    {
        return {{QStringLiteral("client_key"), key}, {QStringLiteral("name"), name}};
    }

    std::unique_ptr<EntityService<TestRecordEntity>> service_;
    std::unique_ptr<EntityDao<TestRecordEntity>> dao_;
    std::unique_ptr<LocalFirstRepository<TestRecordEntity>> repository_;
    std::unique_ptr<EntitySyncHandler<TestRecordEntity>> handler_;
    int syncRequests_ = 0;
};

TEST_F(EntityKitSandboxTest, ADownloadKeepsUnsentRowsAndLocalIdsAndNeverRevivesADeletion)
{
    onServer(QStringLiteral("a"), QStringLiteral("A"));
    onServer(QStringLiteral("b"), QStringLiteral("B"));
    onServer(QStringLiteral("c"), QStringLiteral("C"));
    const qint64 goneId = onServer(QStringLiteral("gone"), QStringLiteral("Gone"));
    awaitTask(repository_->syncAndCache());
    const TestRecordDbEntity a = *rowOfKey(QStringLiteral("a"));
    const TestRecordDbEntity b = *rowOfKey(QStringLiteral("b"));
    const TestRecordDbEntity c = *rowOfKey(QStringLiteral("c"));
    ASSERT_TRUE(rowOfKey(QStringLiteral("gone")));

    // Here, unsent: an edit, a deletion, a new record.
    awaitTask(repository_->update(LocalFirstRepository<TestRecordEntity>::toModel(a), form(QStringLiteral("a"), QStringLiteral("A here"))));
    awaitTask(repository_->remove(LocalFirstRepository<TestRecordEntity>::toModel(b)));
    const TestRecord made = awaitTask(repository_->create(form(QStringLiteral("d"), QStringLiteral("D"))));
    EXPECT_EQ(syncRequests_, 3);
    // Meanwhile on the server: all renamed, one gone, one new.
    server_->database().exec("UPDATE test_entities SET name = name || ' (server)'");
    server_->database().exec("DELETE FROM test_entities WHERE id = ?", {goneId});
    onServer(QStringLiteral("e"), QStringLiteral("E"));

    awaitTask(repository_->syncAndCache());
    EXPECT_EQ(row(a.localId)->name, QStringLiteral("A here")) << "the unsent edit stays";
    ASSERT_TRUE(row(b.localId));
    EXPECT_TRUE(row(b.localId)->isDeletedLocally) << "the unsent deletion is not brought back";
    ASSERT_TRUE(row(made.localId.value()));
    EXPECT_FALSE(row(made.localId.value())->serverId) << "the record made here stays";
    ASSERT_TRUE(row(c.localId)) << "a downloaded row keeps its local id";
    EXPECT_EQ(row(c.localId)->name, QStringLiteral("C (server)"));
    EXPECT_FALSE(rowOfKey(QStringLiteral("gone"))) << "a synced row the server no longer lists goes";
    EXPECT_TRUE(rowOfKey(QStringLiteral("e")));
    QStringList listed;
    for (const TestRecord& r : awaitTask(repository_->getAll()))
        listed << r.clientKey;
    EXPECT_EQ(listed, (QStringList{"a", "c", "d", "e"}));
}

TEST_F(EntityKitSandboxTest, ACreateWhoseAnswerWasLostIsLookedUpNotPostedAgain)
{
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The server books it, the answer never arrives.
    const TestRecord made = madeWithLostAnswer(key);
    EXPECT_EQ(deliveriesOf(key), 1);
    EXPECT_FALSE(row(made.localId.value())->serverId);
    QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);

    // A lookup that cannot be read leaves the operation waiting, unposted.
    const int postsBefore = requestsTo("POST");
    server_->addFault(sandbox::FaultRule::malformed(1, "/test-entities").onlyFor("GET"));
    EXPECT_THROW(awaitTask(handler_->handle(ops.first())), TransientSyncError);
    EXPECT_EQ(requestsTo("POST"), postsBefore);

    // The next pass finds the booked record and adopts it.
    EXPECT_TRUE(awaitTask(handler_->handle(ops.first())));
    EXPECT_EQ(requestsTo("POST"), postsBefore) << "the create was not posted again";
    EXPECT_EQ(deliveriesOf(key), 1);
    const auto synced = row(made.localId.value());
    const auto booked = server_->database().row("SELECT id FROM test_entities WHERE client_key = ?", {key.toStdString()});
    ASSERT_TRUE(booked);
    EXPECT_EQ(synced->serverId, booked->value(QStringLiteral("id")).toInteger());
    EXPECT_FALSE(synced->needsSync);

    // A create never tried before is posted without asking first.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TestRecord second = awaitTask(repository_->create(form(fresh, QStringLiteral("First try"))));
    const int lookupsBefore = requestsTo("GET");
    for (const QueuedOperation& op : queued())
        if (op.localEntityId == second.localId.value())
            EXPECT_TRUE(awaitTask(handler_->handle(op)));
    EXPECT_EQ(requestsTo("GET"), lookupsBefore);
    EXPECT_EQ(deliveriesOf(fresh), 1);
    EXPECT_TRUE(row(second.localId.value())->serverId);
}

TEST_F(EntityKitSandboxTest, ADownloadBetweenALostAnswerAndItsReplayLeavesOneRow)
{
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TestRecord made = madeWithLostAnswer(key);

    // The list is read before the replay: the server's copy comes in as a row
    // of its own beside the unsent one.
    awaitTask(repository_->syncAndCache());
    const auto count = [&] {
        int n = 0;
        for (const TestRecordDbEntity& r : db().runBlocking([](Connection& c) { return testRecordsTable.select(c); }))
            n += r.clientKey == key ? 1 : 0;
        return n;
    };
    ASSERT_EQ(count(), 2);

    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_TRUE(awaitTask(handler_->handle(ops.first())));
    EXPECT_EQ(deliveriesOf(key), 1);
    EXPECT_EQ(count(), 1) << "the downloaded copy gives way to the row made here";
    const auto synced = row(made.localId.value());
    ASSERT_TRUE(synced && synced->serverId);
    EXPECT_FALSE(synced->needsSync);
}

// A replayed create leaves the row holding the server's copy, as an online
// create does (the server may change what it was sent), with the columns
// the server never sends kept; a row changed again meanwhile keeps its newer
// values; a copy that cannot be stored does not undo the replay.
TEST_F(EntityKitSandboxTest, AReplayedCreateStoresTheServersCopy)
{
    enum class Way { posted, adopted, editedWhileSent, storingFails };
    struct Case {
        const char* name;
        Way way;
        const char* expectedName;
    };
    const Case cases[] = {
        {"posted", Way::posted, "As the server has it"},
        {"adopted after a lost answer", Way::adopted, "As the server has it"},
        {"edited while it was sent", Way::editedWhileSent, "Edited here"},
        {"its copy cannot be stored", Way::storingFails, "Typed here"},
    };
    auto& queue = container().read(queuedOperationDaoProvider);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TestRecord made;
        if (c.way == Way::adopted) {
            made = madeWithLostAnswer(key);
            server_->database().exec("UPDATE test_entities SET name = 'As the server has it' WHERE client_key = ?", {key.toStdString()});
        } else {
            // Booked before under the same key: the server answers with its own copy.
            onServer(key, QStringLiteral("As the server has it"));
            made = awaitTask(repository_->create(form(key, QStringLiteral("Typed here"))));
        }
        const qint64 localId = made.localId.value();
        db().runBlocking([localId](Connection& conn) {
            return conn.execute(QStringLiteral("UPDATE test_records_table SET note = 'kept here' WHERE local_id = ?"), {localId});
        });
        std::optional<QueuedOperation> create;
        for (const QueuedOperation& op : queued())
            if (op.localEntityId == localId)
                create = op;
        ASSERT_TRUE(create);
        if (c.way == Way::editedWhileSent) {
            awaitTask(queue.claimOperation(create->id));
            awaitTask(repository_->update(LocalFirstRepository<TestRecordEntity>::toModel(*row(localId)),
                                          form(key, QStringLiteral("Edited here"))));
        }
        if (c.way == Way::storingFails)
            db().runBlocking([](Connection& conn) {
                conn.executeScript(QStringLiteral("CREATE TRIGGER refuse_rename BEFORE UPDATE OF name ON test_records_table "
                                                  "BEGIN SELECT RAISE(ABORT, 'renaming refused'); END;"));
                return 0;
            });

        EXPECT_TRUE(awaitTask(handler_->handle(*create)));
        const std::optional<TestRecordDbEntity> synced = row(localId);
        ASSERT_TRUE(synced);
        EXPECT_EQ(synced->serverId, server_->database()
                                        .row("SELECT id FROM test_entities WHERE client_key = ?", {key.toStdString()})
                                        ->value(QStringLiteral("id"))
                                        .toInteger());
        EXPECT_EQ(synced->name, QString::fromUtf8(c.expectedName));
        EXPECT_EQ(synced->note, QStringLiteral("kept here")) << "a column the server never sends stays";
        EXPECT_EQ(deliveriesOf(key), c.way == Way::adopted ? 1 : 2);
        if (c.way == Way::storingFails)
            db().runBlocking([](Connection& conn) {
                conn.executeScript(QStringLiteral("DROP TRIGGER refuse_rename;"));
                return 0;
            });
        // Done with, as the queue leaves it: the next case starts from an empty queue.
        awaitTask(queue.deleteOperationByLocalEntity(QStringLiteral("TestRecord"), localId));
    }
}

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
