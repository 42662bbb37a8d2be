// A replayed create whose server id a copy stored meanwhile already holds
// (a list refreshed between the post and the mark): for each entity that
// stores the server's id after its create, the copy merges into the row made
// here, once, instead of the mark failing on the unique id and the record
// staying listed twice. What pointed at the copy and its queued edits follow.

#include "core/database/booked_copy.h"
#include "core/database/queued_operation.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/schema/app_schema.h"
#include "test_support/sandbox_fixture.h"

#include <functional>

namespace {

// The row made here and its downloaded copy both claim this id, which is what makes the mark
// collide.
constexpr qint64 kServerId = 9001;

// An entity whose replayed create stores the server's id, and its mark.
struct Entity {
    const char* name;
    QString table;
    QString entityType;
    // Both strings go into the INSERT text as they are, so they must list the same number of items
    // in the same order. server_id and needs_sync are added by insert() and must not appear here.
    QString columns; // what a row of it needs, and values for them
    QString values;
    std::function<void(ProviderContainer&, qint64 localId)> mark;
};

// The customers table comes twice because two different DAO calls can give a contact its server
// id. A plain contact must stay first: the second test takes front() and works on customers_table
// with it.
std::vector<Entity> entities()
{
    return {
        {"contact, replayed create", QStringLiteral("customers_table"), QStringLiteral("Customer"), QStringLiteral("name"),
         QStringLiteral("'Omar Haddad'"),
         [](ProviderContainer& c, qint64 id) { awaitTask(c.read(customerDaoProvider).markCustomerAsSynced(id, kServerId)); }},
        {"contact, adopted after a lost answer", QStringLiteral("customers_table"), QStringLiteral("Customer"),
         QStringLiteral("name"), QStringLiteral("'Omar Haddad'"),
         [](ProviderContainer& c, qint64 id) {
             // Here the whole server record is handed over instead of the bare id, with needsSync
             // false as for a row that has nothing left to send.
             CustomersTableCompanion copy;
             copy.serverId = std::optional<qint64>(kServerId);
             copy.name = QStringLiteral("Omar Haddad");
             copy.needsSync = false;
             awaitTask(c.read(customerDaoProvider).adoptServerCopy(id, copy));
         }},
        {"cash register", QStringLiteral("cash_registers_table"), QStringLiteral("CashRegister"),
         QStringLiteral("location_id, user_id, status, opened_at"), QStringLiteral("1, 1, 'open', 0"),
         [](ProviderContainer& c, qint64 id) {
             awaitTask(c.read(cashRegisterDaoProvider).markRegisterSynced(id, kServerId, std::nullopt, std::nullopt));
         }},
        {"expense", QStringLiteral("expenses_table"), QStringLiteral("Expense"), QStringLiteral("transaction_date, final_total"),
         QStringLiteral("0, 25.5"),
         [](ProviderContainer& c, qint64 id) { awaitTask(c.read(expenseDaoProvider).markExpenseSynced(id, kServerId)); }},
        {"product", QStringLiteral("products_table"), QStringLiteral("Product"),
         QStringLiteral("name, type, enable_stock, business_id, is_inactive, not_for_selling"),
         QStringLiteral("'Espresso beans', 'single', 0, 1, 0, 0"),
         [](ProviderContainer& c, qint64 id) { awaitTask(c.read(productDaoProvider).applyCreatedProduct(id, kServerId, {}, std::nullopt)); }},
        {"brand (the entity kit)", QStringLiteral("brands_table"), QStringLiteral("Brand"), QStringLiteral("name"),
         QStringLiteral("'Harbour Roasters'"),
         [](ProviderContainer& c, qint64 id) { awaitTask(c.read(brandDaoProvider).markAsSynced(id, kServerId)); }},
    };
}

// The copy a download stored while the create was on its way.
enum class Copy { none, plain, withQueuedEdit };

// Adds raw SQL helpers to the sandbox fixture, so a test can put rows into states directly and
// read them back without going through the DAOs it checks.
class BookedCopyTest : public SandboxTest
{
protected:
    // gtest runs the constructor before SetUp, so the schema is already chosen when the base
    // fixture sets itself up.
    BookedCopyTest() { setup_.schema = app_schema::schema(); }

    // Returns the new row's local id. Without a server id NULL is bound, which a unique column
    // accepts many times, so a row made here and its copy can exist side by side.
    qint64 insert(const Entity& e, std::optional<qint64> serverId, bool needsSync)
    {
        // Table, columns and values are filled in by one arg() call; the two question marks remain
        // for the bound server id and flag.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, server_id, needs_sync) VALUES (%3, ?, ?)").arg(e.table, e.columns, e.values);
        return db().runBlocking([&](Connection& c) {
            c.execute(sql, {serverId ? SqlValue(*serverId) : SqlValue(), qint64(needsSync)});
            return c.lastInsertRowId();
        });
    }
    // Gives -1 both for no row and for NULL, which can't be mistaken for a count or a row id.
    qint64 scalar(const QString& sql, const SqlArgs& args = {})
    {
        return db().runBlocking([&](Connection& c) {
            const std::optional<SqlValue> v = c.scalar(sql, args);
            return v && !v->isNull() ? v->toInt64() : -1;
        });
    }
    // Queues an edit aimed at the copy's local id, for example type updateCustomer with server id
    // "9001" and an empty JSON object as payload. The returned queue id lets the test find the
    // same operation after the merge.
    qint64 queueEdit(const Entity& e, qint64 localId)
    {
        return db().runBlocking([&](Connection& c) {
            auto op = QueuedOperationsTableCompanion::insert(QStringLiteral("update") + e.entityType, e.entityType, localId,
                                                             std::optional<QString>(QStringLiteral("{}")));
            op.serverEntityId = std::optional<QString>(QString::number(kServerId));
            return queuedOperationsTable.insert(c, op);
        });
    }
};

// Runs six entries with three copy states each, 18 cases in all. Copy::none is the baseline: the
// same checks must hold when there is nothing to merge.
TEST_F(BookedCopyTest, AReplayedCreateMergesTheCopyADownloadStoredMeanwhile)
{
    for (const Entity& e : entities()) {
        for (Copy copy : {Copy::none, Copy::plain, Copy::withQueuedEdit}) {
            SCOPED_TRACE(std::string(e.name) + " / copy " + std::to_string(int(copy)));
            // All cases share one database, so rows left by the previous case would collide on the
            // server id or spoil the counts.
            db().runBlocking([&](Connection& c) {
                c.execute(QStringLiteral("DELETE FROM ") + e.table);
                c.execute(QStringLiteral("DELETE FROM queued_operations_table"));
                c.execute(QStringLiteral("DELETE FROM sells_table"));
            });
            // The row made here must be inserted before the copy. With the order turned round the
            // holder counts as another record and the mark throws, as the second test shows.
            const qint64 made = insert(e, std::nullopt, true);
            qint64 copyId = -1;
            qint64 edit = -1;
            if (copy != Copy::none)
                copyId = insert(e, kServerId, copy == Copy::withQueuedEdit);
            if (copy == Copy::withQueuedEdit)
                edit = queueEdit(e, copyId);

            // ASSERT rather than EXPECT, because the checks below mean nothing once the mark has
            // thrown.
            ASSERT_NO_THROW(e.mark(container(), made));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE server_id = ?").arg(e.table), {kServerId}), 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT local_id FROM %1 WHERE server_id = ?").arg(e.table), {kServerId}), made)
                << "the row made here keeps its local id";
            // Counts without the server id, so a copy that merely lost its id but stayed in the
            // table is caught too.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + e.table), 1) << "listed once";
            // The mark normally clears the flag. When the copy brings an unsent edit, the merged
            // row still has something to send and must keep 1.
            EXPECT_EQ(scalar(QStringLiteral("SELECT needs_sync FROM %1 WHERE local_id = ?").arg(e.table), {made}),
                      copy == Copy::withQueuedEdit ? 1 : 0);
            // edit stays -1 unless an operation was queued. That operation pointed at copyId and
            // must now point at the surviving row, or it would name a row that is gone.
            if (edit > 0) {
                EXPECT_EQ(scalar(QStringLiteral("SELECT local_entity_id FROM queued_operations_table WHERE id = ?"), {edit}), made)
                    << "the copy's queued edit follows";
            }
        }
    }
}

// The helper itself: the copy's lines go, what points at it follows, a copy
// deleted here leaves the row deleted here, and a row that held the id before
// the one made here is another record, left as it is.
TEST_F(BookedCopyTest, PartsGoReferencesFollowAndAnEarlierHolderIsLeft)
{
    // entities() returns a temporary vector, so the entry is copied out of it.
    const Entity contact = entities().front();
    const qint64 made = insert(contact, std::nullopt, true);
    const qint64 copy = insert(contact, kServerId, false);
    db().runBlocking([&](Connection& c) {
        // Only the copy is flagged as deleted, and each contact gets one sale, so a changed flag
        // or owner afterwards can only come from the merge.
        c.execute(QStringLiteral("UPDATE customers_table SET is_deleted_locally = 1 WHERE local_id = ?"), {copy});
        for (qint64 owner : {made, copy})
            c.execute(QStringLiteral("INSERT INTO sells_table (contact_local_id, location_id, transaction_date, status, final_total) "
                                     "VALUES (?, 1, 0, 'final', 5)"),
                      {owner});
    });
    // Tells the helper which table to merge in, which entity type to look for in the queue, and
    // which columns elsewhere hold a contact's local id.
    booked_copy::RecordLinks links;
    links.table = QStringLiteral("customers_table");
    links.entityType = QStringLiteral("Customer");
    links.references = {{QStringLiteral("sells_table"), QStringLiteral("contact_local_id")}};
    // Merge and mark run in one transaction, so a failure in either leaves both rows as they were.
    // The caller passes the mark itself as a function, and the result is the local id of the copy
    // that was merged away.
    const std::optional<qint64> merged = db().runBlocking([&](Connection& c) {
        return c.transaction([&] {
            return booked_copy::markBooked(c, links, made, kServerId, [&] {
                c.execute(QStringLiteral("UPDATE customers_table SET server_id = ?, needs_sync = 0 WHERE local_id = ?"), {kServerId, made});
            });
        });
    });
    EXPECT_EQ(merged, copy);
    // One sale was the row's own and the other came from the copy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table WHERE contact_local_id = ?"), {made}), 2)
        << "the sale of the copy follows";
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_deleted_locally FROM customers_table WHERE local_id = ?"), {made}), 1)
        << "deleted here, it stays deleted here";

    // Held before the row was made: another record, and the mark fails as it always has.
    db().runBlocking([&](Connection& c) { c.execute(QStringLiteral("DELETE FROM customers_table")); });
    // The insertion order is the reverse of the first half: the holder of the id exists before the
    // new row, so the two must not be merged.
    const qint64 earlier = insert(contact, kServerId, false);
    const qint64 later = insert(contact, std::nullopt, true);
    EXPECT_ANY_THROW(entities().front().mark(container(), later));
    // The failed mark must not have moved the id away from the earlier row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT local_id FROM customers_table WHERE server_id = ?"), {kServerId}), earlier);
}

} // namespace
