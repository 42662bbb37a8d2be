// Categories, units, brands and warranties made, edited and deleted while the
// server cannot be reached, through their forms and offline-first
// repositories, and replayed in order by their sync handlers once it can;
// downloads that meet unsent changes; a delete the server no longer knows; a
// sub-category whose parent has not reached the server yet. Customer groups
// and commission agents, written server first, whose create was booked with
// its answer lost.

#include "core/database/queued_operation_dao.h"
#include "core/http/api_client.h"
#include "core/http/api_interceptor.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/brands/repositories/brand_repository.h"
#include "core/catalogue/providers/catalogue_form.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/categories/views/categories.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/repositories/category_repository.h"
#include "features/categories/sync/category_sync_handler.h"
#include "features/schema/app_schema.h"
#include "features/units/views/units.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/warranties/views/warranties.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "test_support/sandbox_fixture.h"
#include "core/database/core_dao_providers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The switches over Kind have no default case, so a new value needs a branch in create, rename,
// remove, download and handlerFor, and a row in kEntities.
enum class Kind { category, unit, brand, warranty };

// Where each entity lives on both sides.
struct Entity {
    // One row of data per entity lets each test run the same steps over all four. The const char*
    // members are pieced into SQL for the sandbox's database, the QString members into SQL for the
    // local one.
    Kind kind;
    QString type;            // queued entity type
    const char* serverTable; // the sandbox's table
    const char* serverName;  // its name column
    // It is appended after an AND, so it must be a whole condition on its own. "1" lets every row
    // through, which fits tables whose deleted rows are really removed; units keep the row and set
    // deleted_at.
    const char* live;        // the condition of a row not deleted
    // It must hold exactly one placeholder, since the download test binds nothing but the name.
    // The other columns carry fixed values that belong to business 1, the one serverIds looks in.
    const char* insertSql;   // a row made on the server, its name bound
    QString localTable;
    QString localName;
};

// The order matters: tests take the category as kEntities[0] and the unit as kEntities[1].
const Entity kEntities[] = {
    {Kind::category, QStringLiteral("Category"), "categories", "name", "1",
     "INSERT INTO categories (business_id, name, parent_id, category_type, created_by) VALUES (1, ?, 0, 'product', 1)",
     QStringLiteral("categories_table"), QStringLiteral("name")},
    {Kind::unit, QStringLiteral("Unit"), "units", "actual_name", "deleted_at IS NULL",
     "INSERT INTO units (business_id, actual_name, short_name, allow_decimal, created_by) VALUES (1, ?, 'x', 0, 1)",
     QStringLiteral("units_table"), QStringLiteral("actual_name")},
    {Kind::brand, QStringLiteral("Brand"), "brands", "name", "1",
     "INSERT INTO brands (business_id, name, created_by) VALUES (1, ?, 1)", QStringLiteral("brands_table"),
     QStringLiteral("name")},
    {Kind::warranty, QStringLiteral("Warranty"), "warranties", "name", "1",
     "INSERT INTO warranties (business_id, name, duration, duration_type) VALUES (1, ?, 2, 'years')",
     QStringLiteral("warranties_table"), QStringLiteral("name")},
};

// A local row as the tests look at it.
struct LocalRow {
    // Empty until a replay or a download has given the row its server id, so a test can tell a row
    // made here from one the server knows.
    std::optional<qint64> serverId;
    QString name;
    bool needsSync = false;
    bool deletedHere = false;
};

// Writes go through a form into a repository, which stores the row and queues an operation; replay
// then hands the queued operations to a handler. Nothing is sent between those two steps, so a
// test can change the server, drop answers or download in the gap. The repositories and the
// handlers take the same DAOs from the container and so work on the same local tables.
class MasterDataSyncTest : public SandboxTest
{
protected:
    MasterDataSyncTest()
    {
        // Set in the constructor because GoogleTest runs it before SetUp, so the schema and the
        // sign-in are in place when SandboxTest::SetUp runs.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    void SetUp() override
    {
        // The base class goes first, as the reads from container() below depend on what it sets
        // up.
        SandboxTest::SetUp();
        QueuedOperationDao& queue = container().read(queuedOperationDaoProvider);
        // The callback just counts. No pass is started by it, so the queue stays as the writes
        // left it until a test calls replay.
        const auto startSync = [this] { ++syncRequests_; };
        categories_ = std::make_unique<CategoryRepository>(container().read(categoryServiceProvider),
                                                           container().read(categoryDaoProvider), queue, startSync);
        // The unit repository also takes the signed-in user, given here as fixed values. The first
        // test reads business_id 1 back from the queued create, so these numbers and that check
        // belong together.
        units_ = std::make_unique<UnitRepository>(container().read(unitServiceProvider), container().read(unitDaoProvider), queue,
                                                  startSync, std::function<bool()>(),
                                                  [] { return std::optional<entity_kit::SignedInUser>({1, 1}); });
        brands_ = std::make_unique<BrandRepository>(container().read(brandServiceProvider),
                                                    container().read(brandDaoProvider), queue, startSync);
        warranties_ = std::make_unique<WarrantyRepository>(container().read(warrantyServiceProvider),
                                                           container().read(warrantyDaoProvider), queue, startSync);
    }

    void TearDown() override
    {
        // The repositories were built from services, DAOs and a queue read from the container, so
        // they are let go before the base class tears down what they use.
        categories_.reset();
        units_.reset();
        brands_.reset();
        warranties_.reset();
        SandboxTest::TearDown();
    }

    // Every request is dropped unanswered, as with no connection.
    void goOffline()
    {
        server_->addFault(sandbox::FaultRule::drop(-1));
        // The number of requests so far is also the index of the next one. With 7 requests on
        // record, goOnline looks from index 7 on and so sees just what was sent while offline.
        offlineFrom_ = server_->stats().totalRequests();
    }
    // No write made meanwhile reached the API (reachability probes may have).
    void goOnline()
    {
        // The faults are cleared before the check, so the server answers again even when the
        // expectation below fails; EXPECT does not end the test.
        server_->clearFaults();
        std::string calls;
        const std::vector<sandbox::RequestRecord> all = server_->stats().requests();
        // The scan starts at the mark left by goOffline, so each goOnline needs a goOffline before
        // it. The rfind call with position 0 is a starts-with test: it matches a path that begins
        // with the API prefix, not one that merely contains it.
        for (size_t i = size_t(offlineFrom_); i < all.size(); ++i)
            if (all[i].path.rfind("/desktopapi/api/", 0) == 0)
                calls += all[i].method + " " + all[i].path + "; ";
        EXPECT_TRUE(calls.empty()) << "an offline write called the server: " << calls;
    }

    // --- writes through the forms and repositories ----------------------------

    // A new record through its form; its local id.
    qint64 create(const Entity& e, const QString& name)
    {
        // Each case checks that the form reports the save, but a failed check does not stop the
        // function. The caller then gets -1 from the lookup at the end if no row was stored.
        switch (e.kind) {
        case Kind::category: {
            CatalogueForm form = categoryForm(std::nullopt);
            // The second argument of submitRecord is false for a record that is complete. The
            // sub-category test passes a FormError in its place and gets the record refused.
            EXPECT_EQ(awaitTask(form.submitRecord(category_form::record({{"name", name}, {"add_as_sub_cat", false}}), false)),
                      FormSubmitResult::saved);
            break;
        }
        case Kind::unit: {
            CatalogueForm form = unitForm(std::nullopt);
            const QJsonObject values{{"actual_name", name}, {"short_name", "u"}, {"allow_decimal", false}, {"define_base_unit", false}};
            // typedRecordOf turns the raw form values into the record to send, following the field
            // declarations. Going through the form's own declarations means a change to them is
            // exercised here as well.
            EXPECT_EQ(awaitTask(form.submitRecord(catalogue::typedRecordOf(unit_form::fields(std::nullopt))(values, false), false)), FormSubmitResult::saved);
            break;
        }
        case Kind::brand: {
            CatalogueForm form = brandForm(std::nullopt);
            // submit takes plain texts in the order brandForm declares its fields: the name first,
            // then the description.
            EXPECT_EQ(awaitTask(form.submit({name, QStringLiteral("made here")})), FormSubmitResult::saved);
            break;
        }
        case Kind::warranty: {
            CatalogueForm form = warrantyForm(std::nullopt);
            // The duration is entered as the text "6", as a form field gives it, and the declared
            // fields decide the type it is sent with.
            const QJsonObject record = catalogue::typedRecordOf(warranty_form::fields())(
                {{"name", name}, {"description", ""}, {"duration", "6"}, {"duration_type", "months"}}, false);
            EXPECT_EQ(awaitTask(form.submitRecord(record, false)), FormSubmitResult::saved);
            break;
        }
        }
        // The row is found by its name, so a name must not be in the local table already. The
        // tests build theirs from a prefix and the entity type, such as "Kept Brand", to keep them
        // apart.
        return localIdOf(e, name);
    }

    // Renames the record through its form, opened on the record as the list has it.
    void rename(const Entity& e, qint64 localId, const QString& name)
    {
        switch (e.kind) {
        case Kind::category: {
            // The record is read from the list first, so the form starts from what the repository
            // shows now, including earlier edits not yet sent. The name is then replaced in the
            // form's values and the other fields go back as they were.
            const Category c = categoryOf(localId);
            CatalogueForm form = categoryForm(c);
            QJsonObject v = category_form::values(c);
            v.insert("name", name);
            EXPECT_EQ(awaitTask(form.submitRecord(category_form::record(v), false)), FormSubmitResult::saved)
                << form.error().detail.toStdString();
            break;
        }
        case Kind::unit: {
            const Unit u = unitOf(localId);
            CatalogueForm form = unitForm(u);
            QJsonObject v = unit_form::values(u);
            v.insert("actual_name", name);
            EXPECT_EQ(awaitTask(form.submitRecord(catalogue::typedRecordOf(unit_form::fields(std::nullopt))(v, false), false)), FormSubmitResult::saved)
                << form.error().detail.toStdString();
            break;
        }
        case Kind::brand: {
            const Brand b = brandOf(localId);
            CatalogueForm form = brandForm(b);
            // Both fields are submitted each time, so the present description has to be passed
            // along with the new name; a missing one becomes an empty text.
            EXPECT_EQ(awaitTask(form.submit({name, b.description.value_or(QString())})), FormSubmitResult::saved)
                << form.error().detail.toStdString();
            break;
        }
        case Kind::warranty: {
            const Warranty w = warrantyOf(localId);
            CatalogueForm form = warrantyForm(w);
            QJsonObject v = warranty_form::values(w);
            v.insert("name", name);
            EXPECT_EQ(awaitTask(form.submitRecord(catalogue::typedRecordOf(warranty_form::fields())(v, false), false)), FormSubmitResult::saved)
                << form.error().detail.toStdString();
            break;
        }
        }
    }

    void remove(const Entity& e, qint64 localId)
    {
        // The repositories take the whole record, which is looked up in the list by its local id.
        // A row that is no longer listed fails the test in the lookup.
        switch (e.kind) {
        case Kind::category:
            awaitTask(categories_->remove(categoryOf(localId)));
            break;
        case Kind::unit:
            awaitTask(units_->remove(unitOf(localId)));
            break;
        case Kind::brand:
            awaitTask(brands_->remove(brandOf(localId)));
            break;
        case Kind::warranty:
            awaitTask(warranties_->remove(warrantyOf(localId)));
            break;
        }
    }

    void download(const Entity& e)
    {
        // What syncAndCache returns is dropped; the tests judge a download by the local rows it
        // leaves.
        switch (e.kind) {
        case Kind::category:
            awaitTask(categories_->syncAndCache());
            break;
        case Kind::unit:
            awaitTask(units_->syncAndCache());
            break;
        case Kind::brand:
            awaitTask(brands_->syncAndCache());
            break;
        case Kind::warranty:
            awaitTask(warranties_->syncAndCache());
            break;
        }
    }

    // --- the sync -----------------------------------------------------------

    std::unique_ptr<ISyncHandler> handlerFor(const Entity& e)
    {
        // The handler shares the DAO with the repository of the same entity, so a server id it
        // stores is seen by the next localRow or list lookup.
        switch (e.kind) {
        case Kind::category:
            return std::make_unique<CategorySyncHandler>(container().read(categoryServiceProvider),
                                                         container().read(categoryDaoProvider));
        case Kind::unit:
            return std::make_unique<UnitSyncHandler>(container().read(unitServiceProvider), container().read(unitDaoProvider));
        case Kind::brand:
            return std::make_unique<BrandSyncHandler>(container().read(brandServiceProvider),
                                                      container().read(brandDaoProvider));
        case Kind::warranty:
            return std::make_unique<WarrantySyncHandler>(container().read(warrantyServiceProvider),
                                                         container().read(warrantyDaoProvider));
        }
        // Not reached for the four kinds above, each of which returns from its case.
        return nullptr;
    }

    // An operation counts as open in any status but completed. One that was claimed, or whose
    // attempt failed, is therefore still listed, and loseAnswer in the lost-answer test relies on
    // that.
    QList<QueuedOperation> openOperations(const Entity& e)
    {
        QList<QueuedOperation> open;
        for (const QueuedOperation& op : db().runBlocking([type = e.type](Connection& c) {
                 // Ascending ids give the order in which the operations were queued. A create must
                 // come before the edit of the same row, and a parent before its sub-category, or
                 // the later one would have no server id to use.
                 return queuedOperationsTable.select(c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == type)
                                                            .orderBy(queuedOperationsTable.col(&QueuedOperation::id).asc()));
             }))
            if (op.status != QueuedOperation::kStatusCompleted)
                open.append(op);
        return open;
    }

    // One pass over the open operations, oldest first, as the queue processor
    // makes it; the number handled.
    int replay(const Entity& e)
    {
        const std::unique_ptr<ISyncHandler> handler = handlerFor(e);
        QueuedOperationDao& queue = container().read(queuedOperationDaoProvider);
        int handled = 0;
        // The list is read once before the first operation is handled, so anything queued during
        // the pass waits for the next one.
        for (const QueuedOperation& op : openOperations(e)) {
            // A result of false leaves the operation open and the pass goes on with the next. An
            // exception from the handler leaves replay at once, with the operation not marked and
            // the rest not tried.
            if (awaitTask(handler->handle(op))) {
                awaitTask(queue.updateOperationStatus(op.id, QueuedOperation::kStatusCompleted));
                ++handled;
            }
        }
        return handled;
    }

    // --- looking at both sides ----------------------------------------------

    std::optional<LocalRow> localRow(const Entity& e, qint64 localId)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the id is bound. There is no filter on is_deleted_locally: a row that waits for
        // its deletion is still returned, and an empty result means the row is really gone.
        const QString sql = QStringLiteral("SELECT server_id, %1, needs_sync, is_deleted_locally FROM %2 WHERE local_id = ?")
                                .arg(e.localName, e.localTable);
        const QList<SqlRow> rows = db().runBlocking([sql, localId](Connection& c) { return c.select(sql, {localId}); });
        if (rows.isEmpty())
            return std::nullopt;
        const QList<SqlValue>& v = rows.first().values;
        // The positions follow the column order of the SELECT above, so the two must be changed
        // together. A NULL server_id becomes an empty optional.
        return LocalRow{v.at(0).toOptionalInt64(), v.at(1).toString(), v.at(2).toInt64() != 0, v.at(3).toInt64() != 0};
    }
    qint64 localIdOf(const Entity& e, const QString& name)
    {
        // It reads the table and not the repository's list, so it also finds a sub-category, which
        // the list nests inside its parent. Without a match the result is -1, which is why a test
        // can check for an id above 0.
        const QString sql = QStringLiteral("SELECT local_id FROM %1 WHERE %2 = ?").arg(e.localTable, e.localName);
        return db().runBlocking([sql, name](Connection& c) { return c.scalar(sql, {name}).value_or(SqlValue(-1)).toInt64(); });
    }
    // The ids of the live server rows of that name.
    QList<qint64> serverIds(const Entity& e, const QString& name)
    {
        // For a brand this gives "SELECT id FROM brands WHERE business_id = 1 AND name = ? AND 1".
        // All matches are returned, so a record booked twice shows up as a list of two ids.
        const std::string sql = std::string("SELECT id FROM ") + e.serverTable + " WHERE business_id = 1 AND " + e.serverName
                                + " = ? AND " + e.live;
        QList<qint64> ids;
        // The rows come as JSON, where a number is read as a double; ids up to 2^53 pass through
        // that unchanged.
        for (const QJsonValue& row : server_->database().rows(sql, {name.toStdString()}))
            ids.append(qint64(row.toObject().value(QStringLiteral("id")).toDouble()));
        return ids;
    }
    void onServer(const std::string& sql, const sandbox::SqlArgs& args) { server_->database().exec(sql, args); }
    void vanishOnServer(const Entity& e, qint64 id)
    {
        // A unit is marked as deleted, which takes it out of the live condition in kEntities. The
        // other three tables have no such condition, so their row has to be removed.
        if (e.kind == Kind::unit)
            onServer("UPDATE units SET deleted_at = '2024-06-01T00:00:00.000000Z' WHERE id = ?", {id});
        else
            onServer(std::string("DELETE FROM ") + e.serverTable + " WHERE id = ?", {id});
    }

    Category categoryOf(qint64 localId)
    {
        // getTaxonomies gives a tree with sub-categories inside their parents. Flattening it lets
        // a child be found by its local id like a top-level category.
        for (const Category& c : CategoryRepository::flatten(awaitTask(categories_->getTaxonomies(QStringLiteral("product")))))
            if (c.localId == localId)
                return c;
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with an
        // empty record. The first failure reported is the one to look at.
        ADD_FAILURE() << "category " << localId << " is not listed";
        return {};
    }
    Unit unitOf(qint64 localId)
    {
        for (const Unit& u : awaitTask(units_->getAll()))
            if (u.localId == localId)
                return u;
        ADD_FAILURE() << "unit " << localId << " is not listed";
        return {};
    }
    // The brand list's form: its name and its note, saved through the repository.
    CatalogueForm brandForm(std::optional<Brand> brand)
    {
        BrandRepository* repository = brands_.get();
        // An empty optional makes this a form for a new record, a filled one a form for an edit.
        // The lambda keeps a copy of the brand as it was when the form was opened, and a plain
        // pointer to a repository the fixture owns, so the form must not outlive the test body.
        return CatalogueForm(QStringLiteral("Brand"), {{QStringLiteral("name"), true}, {QStringLiteral("description")}},
                             brand.has_value(), [repository, brand](QJsonObject data) {
                                 return catalogue::saveRecord<BrandRepository, Brand>(repository, brand, std::move(data));
                             });
    }

    // The category and unit lists' forms: the record their declarations send.
    CatalogueForm categoryForm(std::optional<Category> category)
    {
        CategoryRepository* repository = categories_.get();
        // The field list is empty because these forms are given a finished record through
        // submitRecord. The brand form names its fields, since submit has to match texts to them.
        return CatalogueForm(QStringLiteral("Category"), {}, category.has_value(), [repository, category](QJsonObject data) {
            return catalogue::saveRecord<CategoryRepository, Category>(repository, category, std::move(data));
        });
    }
    CatalogueForm unitForm(std::optional<Unit> unit)
    {
        UnitRepository* repository = units_.get();
        return CatalogueForm(QStringLiteral("Unit"), {}, unit.has_value(), [repository, unit](QJsonObject data) {
            return catalogue::saveRecord<UnitRepository, Unit>(repository, unit, std::move(data));
        });
    }

    // The warranty list's form: the record its declaration sends.
    CatalogueForm warrantyForm(std::optional<Warranty> warranty)
    {
        WarrantyRepository* repository = warranties_.get();
        return CatalogueForm(QStringLiteral("Warranty"), {}, warranty.has_value(), [repository, warranty](QJsonObject data) {
            return catalogue::saveRecord<WarrantyRepository, Warranty>(repository, warranty, std::move(data));
        });
    }

    Brand brandOf(qint64 localId)
    {
        for (const Brand& b : awaitTask(brands_->getAll()))
            if (b.localId == localId)
                return b;
        ADD_FAILURE() << "brand " << localId << " is not listed";
        return {};
    }
    Warranty warrantyOf(qint64 localId)
    {
        for (const Warranty& w : awaitTask(warranties_->getAll()))
            if (w.localId == localId)
                return w;
        ADD_FAILURE() << "warranty " << localId << " is not listed";
        return {};
    }

    std::unique_ptr<CategoryRepository> categories_;
    std::unique_ptr<UnitRepository> units_;
    std::unique_ptr<BrandRepository> brands_;
    std::unique_ptr<WarrantyRepository> warranties_;
    // It is never set back within a test, so a test that counts requests takes the value
    // beforehand and compares with that.
    int syncRequests_ = 0;
    // Index of the first request of the present offline stretch, set by goOffline and read by
    // goOnline.
    int offlineFrom_ = 0;
};

} // namespace

TEST_F(MasterDataSyncTest, OfflineCreateEditAndDeleteAreReplayedInOrderOnceTheServerIsBack)
{
    for (const Entity& e : kEntities) {
        // The same lines run for four entities, and the trace adds the entity's name to a failure
        // message. An ASSERT that fails ends the whole test, so the entities after it are not
        // tried.
        SCOPED_TRACE(e.type.toStdString());
        const QString kept = QStringLiteral("Kept ") + e.type;
        const QString renamed = QStringLiteral("Renamed ") + e.type;
        const QString again = QStringLiteral("Again ") + e.type;

        // Made, edited, and a second one made and dropped, all without a connection.
        goOffline();
        const int requestsBefore = syncRequests_;
        const qint64 local = create(e, kept);
        rename(e, local, renamed);
        // The check covers these two because the number of operations left by an edit before the
        // first sync is fixed just for them: one create that already holds the new name.
        if (e.kind == Kind::unit || e.kind == Kind::warranty) {
            // The edit of a record never sent rewrites its pending create.
            const QList<QueuedOperation> ops = openOperations(e);
            ASSERT_EQ(ops.size(), 1);
            const QJsonObject payload = QJsonDocument::fromJson(ops.first().payload->toUtf8()).object();
            EXPECT_EQ(payload.value(e.kind == Kind::unit ? QStringLiteral("actual_name") : QStringLiteral("name")).toString(),
                      renamed);
            if (e.kind == Kind::unit) {
                EXPECT_EQ(payload.value(QStringLiteral("business_id")).toInt(), 1) << "the create keeps its business id";
            }
        }
        const qint64 dropped = create(e, QStringLiteral("Dropped ") + e.type);
        remove(e, dropped);
        EXPECT_GE(syncRequests_, requestsBefore + 3) << "each write asks for a sync";
        EXPECT_FALSE(localRow(e, dropped)) << "a row the server never had goes at once";
        // Without this, a later pass would try to send a create or a deletion for a row that is no
        // longer there.
        for (const QueuedOperation& op : openOperations(e))
            EXPECT_NE(op.localEntityId, dropped) << "... with its queued operations";
        ASSERT_TRUE(localRow(e, local));
        EXPECT_TRUE(localRow(e, local)->needsSync);
        goOnline();

        // The number is left open, since a create and its edit may be one operation or more
        // depending on the entity. What counts is that nothing stays open and the server ends up
        // with one record.
        EXPECT_GT(replay(e), 0);
        EXPECT_TRUE(openOperations(e).isEmpty());
        const QList<qint64> ids = serverIds(e, renamed);
        // Searching for the new name shows the edit arrived, and the single id shows the create
        // was not posted twice. The old name must then find nothing.
        ASSERT_EQ(ids.size(), 1) << "the edit reached the server with the create, once";
        EXPECT_TRUE(serverIds(e, kept).isEmpty());
        EXPECT_TRUE(serverIds(e, QStringLiteral("Dropped ") + e.type).isEmpty());
        std::optional<LocalRow> row = localRow(e, local);
        ASSERT_TRUE(row);
        // The optional is compared with a plain id, so an empty server id fails here too.
        EXPECT_EQ(row->serverId, ids.first());
        EXPECT_FALSE(row->needsSync);

        // An edit of the synced row, then its deletion, each replayed.
        goOffline();
        rename(e, local, again);
        goOnline();
        EXPECT_EQ(replay(e), 1);
        // Comparing with the ids from before shows the rename changed the existing server record
        // and did not make a new one.
        EXPECT_EQ(serverIds(e, again), ids);

        goOffline();
        remove(e, local);
        // Unlike the dropped record above, this one exists on the server. Its row has to stay
        // until the deletion is replayed, because it carries the server id the request needs.
        ASSERT_TRUE(localRow(e, local));
        EXPECT_TRUE(localRow(e, local)->deletedHere) << "hidden until the server has the deletion";
        goOnline();
        EXPECT_EQ(replay(e), 1);
        EXPECT_TRUE(serverIds(e, again).isEmpty());
        EXPECT_FALSE(localRow(e, local));
    }
}

// The program stops (or the answer is lost) after the server has booked a
// create and before the row has its server id: the next pass must find the
// record, not post it again.
TEST_F(MasterDataSyncTest, ACreateWhoseAnswerWasLostIsBookedOnce)
{
    const std::map<Kind, std::string> paths{
        {Kind::category, "/categories"}, {Kind::unit, "/unit"}, {Kind::brand, "/brands"}, {Kind::warranty, "/warranties"}};
    QueuedOperationDao& queue = container().read(queuedOperationDaoProvider);
    // The pass that posts the create of `localId` and loses the answer.
    const auto loseAnswer = [&](const Entity& e, qint64 localId) {
        std::optional<QueuedOperation> op;
        for (const QueuedOperation& o : openOperations(e))
            if (o.localEntityId == localId)
                op = o;
        ASSERT_TRUE(op);
        // The server reads one matching request and acts on it, then its answer is dropped.
        // onlyFor("POST") keeps a GET on the same path from using up the fault before the create
        // is sent.
        server_->addFault(sandbox::FaultRule::dropAfterRead(1, paths.at(e.kind)).onlyFor("POST"));
        // The operation is claimed first and then read again for the handler, so the handler sees
        // it as a processor's attempt would leave it. The copy in op is from before the claim.
        awaitTask(queue.claimOperation(op->id));
        // The handler must let the error out and not report the operation as handled. A normal
        // return of true would have the queue close it with no server id stored.
        EXPECT_ANY_THROW(awaitTask(handlerFor(e)->handle(*awaitTask(queue.getOperation(op->id)))));
        // The failed attempt is recorded on the operation, which stays open, so the replay that
        // follows picks it up as a second try.
        awaitTask(queue.incrementRetryCount(op->id));
        server_->clearFaults();
    };
    for (const Entity& e : kEntities) {
        SCOPED_TRACE(e.type.toStdString());
        const QString name = QStringLiteral("Lost ") + e.type;
        goOffline();
        const qint64 local = create(e, name);
        goOnline();
        loseAnswer(e, local);
        ASSERT_EQ(serverIds(e, name).size(), 1) << "the server booked it";

        // The operation counts as handled although no second record is made: the handler finds the
        // one on the server and takes over its id. If it posted again, the next line would see two
        // ids.
        EXPECT_EQ(replay(e), 1);
        EXPECT_EQ(serverIds(e, name).size(), 1) << "booked once";
        ASSERT_TRUE(localRow(e, local));
        // value(0) yields 0 for an empty list and does not stop the program, so a missing record
        // shows up as a failed comparison.
        EXPECT_EQ(localRow(e, local)->serverId, serverIds(e, name).value(0));
    }

    // A sub-category is listed inside its parent: it is found there.
    const Entity& category = kEntities[0];
    // The parent is created and replayed first so that it has a server id. Otherwise the child's
    // create would wait for it and never be posted, and no answer could be lost.
    const qint64 parentId = create(category, QStringLiteral("Lost parent"));
    ASSERT_EQ(replay(category), 1);
    CatalogueForm form = categoryForm(std::nullopt);
    // The parent is given as the reference built from its listed record, the form in which the
    // picker's value reaches the record.
    const QJsonObject child{{"name", "Lost child"}, {"add_as_sub_cat", true}, {"parent_id", entity_fields::referenceOf(categoryOf(parentId))}};
    goOffline();
    ASSERT_EQ(awaitTask(form.submitRecord(category_form::record(child), false)), FormSubmitResult::saved);
    goOnline();
    const qint64 childId = localIdOf(category, QStringLiteral("Lost child"));
    loseAnswer(category, childId);
    ASSERT_EQ(serverIds(category, QStringLiteral("Lost child")).size(), 1);
    EXPECT_EQ(replay(category), 1);
    EXPECT_EQ(serverIds(category, QStringLiteral("Lost child")).size(), 1) << "booked once";
    EXPECT_EQ(localRow(category, childId)->serverId, serverIds(category, QStringLiteral("Lost child")).value(0));
}

TEST_F(MasterDataSyncTest, ADeleteTheServerNoLongerKnowsCountsAsDone)
{
    for (const Entity& e : kEntities) {
        SCOPED_TRACE(e.type.toStdString());
        const QString name = QStringLiteral("Gone ") + e.type;
        // No goOffline is needed here: the repository queues the create in either case, and replay
        // sends it.
        const qint64 local = create(e, name);
        ASSERT_EQ(replay(e), 1);
        // Kept now because the local row is gone by the end of the deletion, and vanishOnServer
        // needs the server's id.
        const std::optional<qint64> serverId = localRow(e, local)->serverId;
        ASSERT_TRUE(serverId);
        vanishOnServer(e, *serverId); // someone else deleted it meanwhile

        remove(e, local);
        // The handler must report the deletion as done. If it threw or returned false, the
        // operation would stay open and be tried again without end, and the local row would stay
        // hidden but present.
        EXPECT_EQ(replay(e), 1) << "the 404 answer ends the deletion";
        EXPECT_TRUE(openOperations(e).isEmpty());
        EXPECT_FALSE(localRow(e, local));
    }
}

TEST_F(MasterDataSyncTest, ADownloadKeepsUnsentChangesAndLocalIds)
{
    for (const Entity& e : kEntities) {
        SCOPED_TRACE(e.type.toStdString());
        const QString edited = QStringLiteral("Edited ") + e.type;
        const QString deleted = QStringLiteral("Deleted ") + e.type;
        const QString untouched = QStringLiteral("Untouched ") + e.type;
        const qint64 editedId = create(e, edited);
        const qint64 deletedId = create(e, deleted);
        const qint64 untouchedId = create(e, untouched);
        // One create per record, so three are handled. After this all three rows have server ids,
        // which the lines below read without a further check.
        ASSERT_EQ(replay(e), 3);
        const qint64 editedServerId = *localRow(e, editedId)->serverId;
        const qint64 untouchedServerId = *localRow(e, untouchedId)->serverId;

        // Unsent here: an edit, a deletion and a new record.
        rename(e, editedId, QStringLiteral("Edited here ") + e.type);
        remove(e, deletedId);
        const qint64 madeId = create(e, QStringLiteral("Made here ") + e.type);
        // Meanwhile on the server: both synced rows renamed, one new.
        const std::string rename = std::string("UPDATE ") + e.serverTable + " SET " + e.serverName + " = ? WHERE id = ?";
        // The edited row now differs on both sides. For a brand it is "Edited here Brand" locally
        // and "Server Edited Brand" on the server, so the name after the download tells which side
        // was kept.
        onServer(rename, {(QStringLiteral("Server ") + edited).toStdString(), editedServerId});
        onServer(rename, {(QStringLiteral("Server ") + untouched).toStdString(), untouchedServerId});
        onServer(e.insertSql, {(QStringLiteral("Fresh ") + e.type).toStdString()});

        download(e);
        ASSERT_TRUE(localRow(e, editedId));
        EXPECT_EQ(localRow(e, editedId)->name, QStringLiteral("Edited here ") + e.type) << "the unsent edit stays";
        ASSERT_TRUE(localRow(e, deletedId));
        EXPECT_TRUE(localRow(e, deletedId)->deletedHere) << "the unsent deletion stays, not brought back";
        ASSERT_TRUE(localRow(e, madeId));
        // A row without a server id matches nothing in the server's list, and the download must
        // not take that for a deletion on the server.
        EXPECT_FALSE(localRow(e, madeId)->serverId);
        ASSERT_TRUE(localRow(e, untouchedId)) << "a downloaded row keeps its local id";
        // This row had nothing unsent, so here the server's name must win. It shows that the
        // download really updates rows, and that the edited one above was spared on purpose.
        EXPECT_EQ(localRow(e, untouchedId)->name, QStringLiteral("Server ") + untouched);
        EXPECT_GT(localIdOf(e, QStringLiteral("Fresh ") + e.type), 0);

        // The queued operations still point at their rows and go through.
        EXPECT_EQ(replay(e), 3);
        // The edit goes to the same server record and overwrites the rename made there meanwhile:
        // "Server Edited Brand" becomes "Edited here Brand" under the old id.
        EXPECT_EQ(serverIds(e, QStringLiteral("Edited here ") + e.type), QList<qint64>{editedServerId});
        EXPECT_EQ(serverIds(e, QStringLiteral("Made here ") + e.type).size(), 1);
        EXPECT_TRUE(serverIds(e, deleted).isEmpty());
        EXPECT_FALSE(localRow(e, deletedId));
    }
}

TEST_F(MasterDataSyncTest, ASubCategoryWaitsForItsParentToReachTheServer)
{
    // A ticked box without a parent saves nothing.
    {
        const QJsonObject orphan{{"name", "Orphan"}, {"add_as_sub_cat", true}, {"parent_id", QJsonValue()}};
        ASSERT_FALSE(category_form::complete(orphan));
        CatalogueForm form = categoryForm(std::nullopt);
        // The error takes the place of the false used for a complete record. The form hands it
        // back through error() and reports refused, and the check after this block shows nothing
        // was queued.
        EXPECT_EQ(awaitTask(form.submitRecord(category_form::record(orphan), FormError{FormError::Kind::incomplete, {}})),
                  FormSubmitResult::refused);
        EXPECT_EQ(form.error().kind, FormError::Kind::incomplete);
    }
    const Entity& category = kEntities[0];
    EXPECT_TRUE(openOperations(category).isEmpty());

    goOffline();
    const qint64 parentId = create(category, QStringLiteral("Seasonal"));
    // A category's id is a plain number with 0 for none, whereas a unit's id is an optional.
    EXPECT_EQ(categoryOf(parentId).id, 0) << "no server id yet";
    {
        CatalogueForm form = categoryForm(std::nullopt);
        QJsonObject v{{"name", "Winter blends"}, {"add_as_sub_cat", true}};
        // Chosen from the parents the form offers, as its picker does.
        const QList<Category> flat = CategoryRepository::flatten(awaitTask(categories_->getTaxonomies(QStringLiteral("product"))));
        // The choices' texts are trimmed before the comparison, so padding around a name does not
        // matter. If no choice matches, parent_id stays unset and the completeness check below
        // stops the test.
        for (const auto& [value, text] : category_form::parentChoices(flat, std::nullopt))
            if (text.trimmed() == QStringLiteral("Seasonal"))
                v.insert("parent_id", value);
        ASSERT_TRUE(category_form::complete(v));
        EXPECT_EQ(awaitTask(form.submitRecord(category_form::record(v), false)), FormSubmitResult::saved);
    }
    const qint64 childId = localIdOf(category, QStringLiteral("Winter blends"));
    // Listed under its parent already.
    const Category listedParent = categoryOf(parentId);
    // The tree already links the two by what is known locally, as neither has a server id at this
    // point.
    ASSERT_EQ(listedParent.subCategories.size(), 1);
    EXPECT_EQ(listedParent.subCategories.first().name, QStringLiteral("Winter blends"));
    goOnline();

    // The child's create alone waits; in order both go through.
    const QList<QueuedOperation> ops = openOperations(category);
    // Two creates in the order they were made, so index 1 is the child's.
    ASSERT_EQ(ops.size(), 2);
    ASSERT_EQ(ops.at(1).localEntityId, childId);
    // Handing over the child's create directly skips the parent's. The handler must answer false
    // without posting, since there is no server id to send as the parent. The operation is not
    // marked, so the full pass below still finds it.
    EXPECT_FALSE(awaitTask(handlerFor(category)->handle(ops.at(1))));
    EXPECT_TRUE(serverIds(category, QStringLiteral("Winter blends")).isEmpty());
    // The parent goes first and gets its server id, which the child's create then finds within the
    // same pass. In the other order one pass would handle just the parent.
    EXPECT_EQ(replay(category), 2);
    const QList<qint64> parentServer = serverIds(category, QStringLiteral("Seasonal"));
    ASSERT_EQ(parentServer.size(), 1);
    const auto child = serverRow("SELECT parent_id FROM categories WHERE name = 'Winter blends'");
    ASSERT_TRUE(child);
    EXPECT_EQ(qint64(child->value(QStringLiteral("parent_id")).toDouble()), parentServer.first());

    // After a download the tree is the same, now by server ids.
    download(category);
    // The lookup still uses the local id from before the sync, so it also shows that the download
    // did not replace the parent's row with a new one.
    const Category synced = categoryOf(parentId);
    ASSERT_EQ(synced.subCategories.size(), 1);
    EXPECT_EQ(synced.subCategories.first().parentId, parentServer.first());
}

TEST_F(MasterDataSyncTest, AUnitWithABaseUnitReachesTheServerAndAFailedSaveKeepsTheFormOpen)
{
    // The base unit comes from the server, so the units are downloaded before the form can offer
    // it.
    awaitTask(units_->syncAndCache());
    std::optional<Unit> pieces;
    for (const Unit& u : awaitTask(units_->getAll()))
        if (u.actualName == QStringLiteral("Pieces"))
            pieces = u;
    // Both the unit and its server id are needed: the id is compared below with the base unit the
    // server stores for the new unit.
    ASSERT_TRUE(pieces && pieces->id);

    CatalogueForm form = unitForm(std::nullopt);
    // The box for a base unit is ticked and the multiplier is entered as the text "24"; the server
    // must end up with the number 24.
    QJsonObject v{{"actual_name", "Crate"}, {"short_name", "cr"}, {"allow_decimal", false}, {"define_base_unit", true},
                  {"base_unit_multiplier", "24"}};
    EXPECT_FALSE(unit_form::complete(v)) << "no base unit";
    // Chosen from the base units the form offers, as its picker does.
    for (const auto& [value, text] : unit_form::baseUnitChoices(awaitTask(units_->getAll()), std::nullopt))
        if (text.startsWith(QStringLiteral("Pieces ")))
            v.insert("base_unit_id", value);
    // This also fails when no offered choice began with "Pieces ", because base_unit_id was then
    // never set.
    ASSERT_TRUE(unit_form::complete(v));
    EXPECT_EQ(awaitTask(form.submitRecord(catalogue::typedRecordOf(unit_form::fields(std::nullopt))(v, false), false)), FormSubmitResult::saved);
    EXPECT_EQ(replay(kEntities[1]), 1);
    const auto crate = serverRow("SELECT base_unit_id, base_unit_multiplier, business_id FROM units WHERE actual_name = 'Crate'");
    ASSERT_TRUE(crate);
    EXPECT_EQ(qint64(crate->value(QStringLiteral("base_unit_id")).toDouble()), *pieces->id);
    // The text "24" from the form has become a number on its way through the typed record, the
    // queue and the request.
    EXPECT_DOUBLE_EQ(crate->value(QStringLiteral("base_unit_multiplier")).toDouble(), 24.0);
    // The list resolves the base unit of the new unit.
    for (const Unit& u : awaitTask(units_->getAll()))
        if (u.actualName == QStringLiteral("Crate")) {
            ASSERT_TRUE(u.baseUnit);
            EXPECT_EQ(u.baseUnit->actualName, QStringLiteral("Pieces"));
        }

    // A unit whose row went away meanwhile: the form says so and can try again.
    const Unit crateUnit = unitOf(localIdOf(kEntities[1], QStringLiteral("Crate")));
    // The row is deleted straight in the database, past the repository. The copy in crateUnit
    // still holds the values and the local id, so the form opens as if the unit were there.
    db().runBlocking([id = *crateUnit.localId](Connection& c) { c.execute(QStringLiteral("DELETE FROM units_table WHERE local_id = ?"), {qint64(id)}); });
    CatalogueForm edit = unitForm(crateUnit);
    // failed means the save itself threw, while refused, as in the sub-category test, means the
    // form did not accept the record.
    EXPECT_EQ(awaitTask(edit.submitRecord(catalogue::typedRecordOf(unit_form::fields(std::nullopt))(unit_form::values(crateUnit), false), false)),
              FormSubmitResult::failed);
    EXPECT_EQ(edit.error().kind, FormError::Kind::saveFailed);
    EXPECT_TRUE(edit.error().detail.startsWith(QStringLiteral("Exception: The unit (localId: ")))
        << edit.error().detail.toStdString();
    // The form must leave its submitting state after a failure too, or it would stay blocked.
    EXPECT_FALSE(edit.submitting());
}

namespace {

// A server that keeps its decimals as text: every number under `key` of a
// listed record reaches the client as "4.00".
class DecimalsAsText : public ApiInterceptor
{
public:
    explicit DecimalsAsText(QString key) : key_(std::move(key)) {}

    QCoro::Task<ResponseStep> onResponse(ApiResponse response) override
    {
        // An answer whose data is not a list, such as that of a single record, passes through
        // unchanged.
        const QJsonValue data = response.data.toObject().value(QStringLiteral("data"));
        if (data.isArray()) {
            QJsonArray rows;
            for (const QJsonValue& v : data.toArray()) {
                QJsonObject row = v.toObject();
                // Only numbers are rewritten, so 4 becomes "4.00", while null, text and a missing
                // key stay as they are.
                if (row.value(key_).isDouble())
                    row.insert(key_, QString::number(row.value(key_).toDouble(), 'f', 2));
                rows.append(row);
            }
            QJsonObject body = response.data.toObject();
            // The rows replace data in a copy of the body, so the other keys of the answer
            // survive. setBody is then given the encoded text, as if it had come from the server
            // this way.
            body.insert(QStringLiteral("data"), rows);
            response.setBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
        }
        co_return ResponseStep::pass(std::move(response));
    }

private:
    QString key_;
};

// A record written server first: made while the server cannot be reached,
// then replayed.
struct ServerFirstCase {
    const char* name;
    QString type;                // queued entity type
    // Used in the fault rules, to hit the create of this resource and no other request.
    std::string path;            // its resource
    const char* serverTable;
    const char* serverName;
    QString localTable;
    QString localName;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    QJsonObject (*form)(const QString& name); // the form's body
};

// The commission agent must stay at index 1, where the last test takes it from.
const ServerFirstCase kServerFirst[] = {
    {"customer group", QStringLiteral("CustomerGroup"), "/customer-groups", "customer_groups", "name",
     QStringLiteral("customer_groups_table"), QStringLiteral("name"),
     [](const QString& name) {
         return QJsonObject{{"name", name}, {"price_calculation_type", "percentage"}, {"amount", 4}, {"selling_price_group_id", QJsonValue()}};
     }},
    {"commission agent", QStringLiteral("SalesCommissionAgent"), "/sales-commission-agents", "sales_commission_agents", "first_name",
     QStringLiteral("sales_commission_agents_table"), QStringLiteral("first_name"),
     [](const QString& name) { return QJsonObject{{"first_name", name}, {"email", QJsonValue()}, {"cmmsn_percent", 4.0}}; }},
};

// The functions here that share a name with one of the base class, such as create, download and
// replay, hide it, so in these tests they take a ServerFirstCase and not an Entity. SetUp and the
// server come from the base class unchanged.
class ServerFirstReplayTest : public MasterDataSyncTest
{
protected:
    void create(const ServerFirstCase& c, const QString& name)
    {
        // These repositories write to the server first, so the client has to be disconnected for
        // the create to be stored here and queued. The connection is back before the function
        // returns, which lets loseAnswer reach the server.
        setConnected(false);
        // Any type other than CustomerGroup is treated as a commission agent, here and in download
        // and handler. A third case in kServerFirst needs its own branch in all three.
        if (c.type == QStringLiteral("CustomerGroup"))
            awaitTask(container().read(customerGroupRepositoryProvider).create(c.form(name)));
        else
            awaitTask(container().read(salesCommissionAgentRepositoryProvider).create(c.form(name)));
        setConnected(true);
    }
    void download(const ServerFirstCase& c)
    {
        if (c.type == QStringLiteral("CustomerGroup"))
            awaitTask(container().read(customerGroupRepositoryProvider).syncAndCache());
        else
            awaitTask(container().read(salesCommissionAgentRepositoryProvider).syncAndCache());
    }
    std::unique_ptr<ISyncHandler> handler(const ServerFirstCase& c)
    {
        if (c.type == QStringLiteral("CustomerGroup"))
            return std::make_unique<EntitySyncHandler<CustomerGroupEntity>>(container().read(customerGroupServiceProvider),
                                                                            container().read(customerGroupDaoProvider));
        return std::make_unique<EntitySyncHandler<SalesCommissionAgentEntity>>(container().read(salesCommissionAgentServiceProvider),
                                                                               container().read(salesCommissionAgentDaoProvider));
    }
    QList<QueuedOperation> open(const ServerFirstCase& c)
    {
        QList<QueuedOperation> ops;
        // Pending operations of all entities are read and filtered by type. Unlike openOperations,
        // this takes the queue's own view of what is pending, so loseAnswer has to put the status
        // back.
        for (const QueuedOperation& op : awaitTask(container().read(queuedOperationDaoProvider).getPendingOperations()))
            if (op.entityType == c.type)
                ops.append(op);
        return ops;
    }
    // One pass over the entity's pending operations; the number handled.
    int replay(const ServerFirstCase& c)
    {
        QueuedOperationDao& queue = container().read(queuedOperationDaoProvider);
        const std::unique_ptr<ISyncHandler> h = handler(c);
        int handled = 0;
        for (const QueuedOperation& op : open(c)) {
            awaitTask(queue.claimOperation(op.id));
            // The operation is read again after the claim, so the handler gets its present state
            // and not the copy from the list.
            if (awaitTask(h->handle(*awaitTask(queue.getOperation(op.id))))) {
                awaitTask(queue.updateOperationStatus(op.id, QueuedOperation::kStatusCompleted));
                ++handled;
            }
        }
        return handled;
    }
    // The pass that posts the create and loses the answer.
    void loseAnswer(const ServerFirstCase& c)
    {
        const QList<QueuedOperation> ops = open(c);
        ASSERT_EQ(ops.size(), 1);
        QueuedOperationDao& queue = container().read(queuedOperationDaoProvider);
        server_->addFault(sandbox::FaultRule::dropAfterRead(1, c.path).onlyFor("POST"));
        awaitTask(queue.claimOperation(ops.first().id));
        // The request has reached the server by the time the handler throws, so a record exists
        // there while the local row has no server id.
        EXPECT_ANY_THROW(awaitTask(handler(c)->handle(*awaitTask(queue.getOperation(ops.first().id)))));
        // The claim is undone by hand. Without this the operation would not be pending, and open()
        // and the next replay could pass it over.
        awaitTask(queue.updateOperationStatus(ops.first().id, QueuedOperation::kStatusPending));
        server_->clearFaults();
    }
    long long serverCount(const ServerFirstCase& c, const QString& name)
    {
        const std::string sql = std::string("SELECT COUNT(*) AS n FROM ") + c.serverTable + " WHERE " + c.serverName + " = ?";
        // COUNT(*) gives one row even when nothing matches, so the result can be read without a
        // check.
        return server_->database().row(sql, {name.toStdString()})->value("n").toInteger();
    }
    // The local rows of that name: their server ids.
    QList<std::optional<qint64>> localRows(const ServerFirstCase& c, const QString& name)
    {
        // Each row of that name adds one entry, empty if it has no server id. The length of the
        // list thus shows a record stored twice, and its values show whether the row is linked to
        // the server's.
        const QString sql = QStringLiteral("SELECT server_id FROM %1 WHERE %2 = ?").arg(c.localTable, c.localName);
        QList<std::optional<qint64>> ids;
        for (const SqlRow& row : db().runBlocking([sql, name](Connection& conn) { return conn.select(sql, {name}); }))
            ids.append(row.values.at(0).toOptionalInt64());
        return ids;
    }
};

} // namespace

// The download between the lost answer and the next pass brings the server's
// copy; it is not stored beside the row made here, and the replay finds the
// booked record and takes it for that row instead of posting it again.
TEST_F(ServerFirstReplayTest, ACreateWhoseAnswerWasLostIsBookedOnceAndStoredOnceAcrossADownload)
{
    for (const ServerFirstCase& c : kServerFirst) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Lost ") + c.type;
        create(c, name);
        ASSERT_EQ(open(c).size(), 1) << "kept here and queued";
        loseAnswer(c);
        ASSERT_EQ(serverCount(c, name), 1) << "the server booked it";

        download(c);
        // At this point the server's copy and the local row share a name but are not linked by an
        // id. Storing both would give a list of two here.
        EXPECT_EQ(localRows(c, name).size(), 1) << "the download holds the server's copy back: the row made here stands for it";

        EXPECT_EQ(replay(c), 1);
        EXPECT_TRUE(open(c).isEmpty());
        EXPECT_EQ(serverCount(c, name), 1) << "booked once";
        const qint64 serverId = server_->database()
                                    .row(std::string("SELECT id FROM ") + c.serverTable + " WHERE " + c.serverName + " = ?",
                                         {name.toStdString()})
                                    ->value("id")
                                    .toInteger();
        // Comparing whole lists checks two things at once: there is one row, and it carries the id
        // of the server's record.
        EXPECT_EQ(localRows(c, name), (QList<std::optional<qint64>>{serverId})) << "stored once, as the server's record";
        // With the row linked by its id, a further download must match it and add nothing.
        download(c);
        EXPECT_EQ(localRows(c, name), (QList<std::optional<qint64>>{serverId}));
    }
}

// Online, the server books the create but its answer cannot be read: the
// record is kept here and queued as a lost answer, not refused (a second
// try by hand would book it again), and the replay finds it.
TEST_F(ServerFirstReplayTest, AnOnlineCreateWhoseAnswerCannotBeReadIsKeptAndBookedOnce)
{
    for (const ServerFirstCase& c : kServerFirst) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Unread ") + c.type;
        // The fault spoils the answer to one POST after the server has done its work. The client
        // stays connected, so this goes through the direct path to the server and not the offline
        // one.
        server_->addFault(sandbox::FaultRule::malformed(1, c.path).onlyFor("POST"));
        // A negative id marks the returned record as one kept here without a server id. The
        // repository must hand it back and not throw.
        if (c.type == QStringLiteral("CustomerGroup"))
            EXPECT_LT(*awaitTask(container().read(customerGroupRepositoryProvider).create(c.form(name))).id, 0);
        else
            EXPECT_LT(*awaitTask(container().read(salesCommissionAgentRepositoryProvider).create(c.form(name))).id, 0);
        server_->clearFaults();
        ASSERT_EQ(serverCount(c, name), 1) << "the server booked it";
        ASSERT_EQ(open(c).size(), 1) << "kept here and queued";
        EXPECT_TRUE(open(c).first().failureReason) << "as an answer that was lost";

        // The replay finds the booked record and links the row to it, which the check for a server
        // id at the end confirms.
        EXPECT_EQ(replay(c), 1);
        EXPECT_EQ(serverCount(c, name), 1) << "booked once";
        ASSERT_EQ(localRows(c, name).size(), 1);
        EXPECT_TRUE(localRows(c, name).first().has_value());
    }
}

// The server keeps the commission of 4 as "4.00": the lookup still tells the
// agent it booked, by what it keeps.
TEST_F(ServerFirstReplayTest, AnAgentWhoseAnswerWasLostIsAdoptedWhenTheServerKeepsItsCommissionAsText)
{
    const ServerFirstCase& agent = kServerFirst[1];
    create(agent, QStringLiteral("Decimal"));
    loseAnswer(agent);
    // Added after loseAnswer, so it touches just the replay. The lookup's list then shows the
    // commission as "4.00" under cmmsnPercent, while the queued create holds the number 4 under
    // cmmsn_percent.
    client().addInterceptor(std::make_unique<DecimalsAsText>(QStringLiteral("cmmsnPercent")));

    EXPECT_EQ(replay(agent), 1);
    // If the comparison took 4 and "4.00" for different values, the handler would find no match
    // and post again, and the count would be 2.
    EXPECT_EQ(serverCount(agent, QStringLiteral("Decimal")), 1) << "adopted, not posted again";
    ASSERT_EQ(localRows(agent, QStringLiteral("Decimal")).size(), 1);
    EXPECT_TRUE(localRows(agent, QStringLiteral("Decimal")).first().has_value());
}
