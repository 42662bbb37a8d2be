#pragma once

// The entity kit's test entity, the sandbox's test entities, and the fixture
// with the kit's local-first classes made for it against the sandbox.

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

ENTITY_ROW_TYPES(TestRecordDbEntity, TestRecordsTableCompanion, TEST_RECORD_FIELDS)
ENTITY_TABLE_DECLARATION(testRecordsTable, TestRecordDbEntity, TestRecordsTableCompanion)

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

// The kit's classes for the test entity, compiled once, in entity_kit_test.cpp.
extern template class EntityDao<TestRecordEntity>;
extern template class EntityService<TestRecordEntity>;
extern template class LocalFirstRepository<TestRecordEntity>;
extern template class EntitySyncHandler<TestRecordEntity>;

// The settings and queue tables with the test records' table.
std::shared_ptr<const Schema> kitSchema();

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
