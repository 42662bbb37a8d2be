// The entity kit on a small entity of its own, the sandbox's test entities:
// its JSON both ways from the field list, the download that keeps what is
// unsent here and the replay guard that never posts a create twice.

#include "entity_kit_fixture.h"

ENTITY_MODEL_JSON(TestRecord, TEST_RECORD_FIELDS, entity_fields::JsonWrite::setOnly)
ENTITY_TABLE(testRecordsTable, TestRecordDbEntity, TestRecordsTableCompanion, "test_records_table", TEST_RECORD_FIELDS)

template class EntityDao<TestRecordEntity>;
template class EntityService<TestRecordEntity>;
template class LocalFirstRepository<TestRecordEntity>;
template class EntitySyncHandler<TestRecordEntity>;

std::shared_ptr<const Schema> kitSchema()
{
    auto s = std::make_shared<Schema>(1);
    s->table(appSettingsTable).table(queuedOperationsTable).table(testRecordsTable);
    return s;
}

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

// What a create sent against what the server keeps of it: numbers as
// numbers whatever their writing, texts trimmed.
TEST(EntityKitComparison, ARecordIsToldByWhatTheServerKeeps)
{
    using namespace entity_kit;
    struct Sent {
        QJsonValue value;
        std::optional<double> number;
    };
    for (const Sent& c : {Sent{4, 4.0}, Sent{"4.00", 4.0}, Sent{" 4 ", 4.0}, Sent{"2.5", 2.5}, Sent{"four", std::nullopt},
                          Sent{QJsonValue(), std::nullopt}, Sent{true, std::nullopt}, Sent{"nan", std::nullopt},
                          Sent{"", std::nullopt}}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(sentOptionalNumber(QJsonObject{{"n", c.value}}, "n"), c.number);
    }
    EXPECT_EQ(sentOptionalNumber(QJsonObject{}, "n"), std::nullopt);
    EXPECT_TRUE(sameNumber(4.0, 4.0));
    EXPECT_TRUE(sameNumber(0.1 + 0.2, 0.3));
    EXPECT_FALSE(sameNumber(4.01, 4.0));
    EXPECT_TRUE(sameNumber(std::optional<double>(), std::optional<double>()));
    EXPECT_FALSE(sameNumber(std::optional<double>(0.0), std::optional<double>()));
    EXPECT_EQ(sentText(QJsonObject{{"t", "  Ann "}}, "t"), QStringLiteral("Ann"));
    EXPECT_EQ(keptText(std::optional<QString>()), QString());

    // A listed record read as kept: a number the server keeps as text reads
    // as that number; a text that is a text stays one; no number still fails.
    const TestRecord kept = service_answers::recordAsKept<TestRecord>(obj(R"({"id": "4", "clientKey": "0123", "rank": "7.00"})"));
    EXPECT_EQ(kept.id, 4);
    EXPECT_EQ(kept.clientKey, QStringLiteral("0123"));
    EXPECT_EQ(kept.rank, 7);
    EXPECT_THROW(service_answers::recordAsKept<TestRecord>(obj(R"({"clientKey": "k", "rank": "seven"})")), JsonReadError);
    EXPECT_THROW(service_answers::recordAsKept<TestRecord>(obj(R"({"clientKey": 5})")), JsonReadError);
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
        if (op.localEntityId == second.localId.value()) {
            EXPECT_TRUE(awaitTask(handler_->handle(op)));
        }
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

} // namespace
