/*
 * Runs CustomerDao against a real SQLite database and checks what its queries return and which
 * rows its deletes spare. The fixture builds a new database in a temporary directory for each
 * test, so no rows carry over from one test to the next. Tests fill the table through the insert
 * helper, or with raw SQL where the helper has no parameter, then run each DAO task to its end
 * with awaitTask before looking at the result.
 */
#include "contacts_fixture.h"

#include <QDateTime>

namespace {

class CustomerDaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testLog();
        // A failure here ends SetUp and the test body is not run, so no test meets a null dao_.
        ASSERT_TRUE(dir_.isValid());
        db_ = std::make_unique<AppDatabase>(DatabaseOptions{dir_.filePath("dao.sqlite"), contactsTestSchema()});
        dao_ = std::make_unique<CustomerDao>(*db_);
    }

    // Returns the new row's local id. A server id alone makes the row count as synced; needsSync
    // is independent, so a row can be known to the server and still hold an unsent edit.
    qint64 insert(const QString& name, const QString& type, std::optional<QString> mobile = std::nullopt,
                  std::optional<qint64> serverId = std::nullopt, bool needsSync = false)
    {
        CustomersTableCompanion c;
        c.name = name;
        c.type = type;
        c.mobile = mobile;
        c.serverId = serverId;
        c.needsSync = needsSync;
        c.isSynced = serverId.has_value();
        return awaitTask(dao_->insertCustomer(c));
    }

    // Keeps the order of the rows, so comparisons with a list check the sorting as well as the
    // matches.
    QStringList names(const QList<CustomerDbEntity>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out << r.name;
        return out;
    }

    // Members are destroyed in reverse order: the DAO, then the database it refers to, then the
    // directory holding the file. Keep this order.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<CustomerDao> dao_;
};

TEST_F(CustomerDaoTest, SearchMatchesEveryWordAndMobileDigits)
{
    insert("Anna", "customer", QStringLiteral("0555 9234"));
    insert("Anna B", "customer", QStringLiteral("0444"));
    insert("Ben", "customer", QStringLiteral("055 512 77"));
    insert("Zed", "supplier", QStringLiteral("0555"));
    insert("Both Co", "both", QStringLiteral("0111"));
    insert("Lead", "lead");

    // Both words must match, each in the name or the mobile: "Anna B" lacks 555, and Ben, whose
    // digits 05551277 contain it, lacks "ann".
    EXPECT_EQ(names(awaitTask(dao_->getAllCustomers(-1, 0, QStringLiteral("ann 555")))), QStringList{"Anna"});
    // Compared by digits alone: 055512 is found in 05551277 although the separators differ.
    EXPECT_EQ(names(awaitTask(dao_->getAllCustomers(-1, 0, QStringLiteral("055-512")))), QStringList{"Ben"});
    // A term of blanks, and the offset with limit -1, change nothing.
    EXPECT_EQ(awaitTask(dao_->getAllCustomers(-1, 50, QStringLiteral("   "))).size(), 6);
    // Asking for customers also brings contacts of type "both", but neither suppliers nor leads.
    EXPECT_EQ(names(awaitTask(dao_->getAllCustomers(-1, 0, std::nullopt, QStringLiteral("customer")))),
              (QStringList{"Anna", "Anna B", "Ben", "Both Co"}));
    // Limit 2, offset 1: of the four names above, Anna is skipped and the next two are returned.
    EXPECT_EQ(names(awaitTask(dao_->getAllCustomers(2, 1, std::nullopt, QStringLiteral("customer")))),
              (QStringList{"Anna B", "Ben"}));
    // Search text stays data: quotes and SQL in it match nothing and break nothing.
    EXPECT_TRUE(awaitTask(dao_->getAllCustomers(-1, 0, QStringLiteral("x' OR 1=1 --"))).isEmpty());
}

TEST_F(CustomerDaoTest, DeletedRowsAreHiddenButFoundById)
{
    const qint64 a = insert("Anna", "customer", std::nullopt, 10);
    insert("Ben", "customer", std::nullopt, 11);
    EXPECT_EQ(awaitTask(dao_->markCustomerAsDeletedLocally(a)), 1);
    EXPECT_EQ(names(awaitTask(dao_->getAllCustomers(-1))), QStringList{"Ben"});
    EXPECT_EQ(awaitTask(dao_->getCustomerCount(QStringLiteral("customer"))), 1);
    EXPECT_EQ(awaitTask(dao_->countSyncedContacts()), 1);
    // Lookup by local id does not filter out deleted rows. The row was inserted with needsSync
    // false, so the mark itself set it.
    const auto row = awaitTask(dao_->getCustomerByLocalId(a));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isDeletedLocally);
    EXPECT_TRUE(row->needsSync);
    // Removed only once it is both deleted and known to the server.
    const qint64 local = insert("Local", "customer", std::nullopt, std::nullopt, true);
    awaitTask(dao_->markCustomerAsDeletedLocally(local));
    EXPECT_EQ(awaitTask(dao_->deleteSyncedDeletedCustomer(local)), 0);
    EXPECT_EQ(awaitTask(dao_->deleteSyncedDeletedCustomer(a)), 1);
    // An empty id list selects nothing, though rows are still in the table.
    EXPECT_TRUE(awaitTask(dao_->getCustomersByIds({})).isEmpty());
}

TEST_F(CustomerDaoTest, UpsertRefreshesInPlaceAndSkipsBrokenRows)
{
    const qint64 a = insert("Old", "customer", std::nullopt, 20, true);
    awaitTask(db_->run([a](Connection& c) {
        // The server contact below carries no location, so the 3 must survive the upsert.
        c.execute(QStringLiteral("UPDATE customers_table SET location_id = 3 WHERE local_id = ?"), {a});
    }));
    Contact server;
    server.id = 20;
    server.name = QStringLiteral("New");
    CustomersTableCompanion broken; // no name: cannot be inserted
    broken.serverId = std::optional<qint64>(99);
    Contact other;
    other.id = 21;
    other.name = QStringLiteral("Other");
    // The broken row sits between two good ones, so finding 21 afterwards shows that the batch
    // went on past it.
    awaitTask(dao_->upsertCustomers({CustomerRepository::toCompanion(server), broken, CustomerRepository::toCompanion(other)}));

    const auto row = awaitTask(dao_->getCustomerByServerId(20));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localId, a);
    EXPECT_EQ(row->name, "New");
    EXPECT_EQ(row->locationId, 3);
    EXPECT_FALSE(row->needsSync);
    EXPECT_TRUE(awaitTask(dao_->getCustomerByServerId(21)));
    EXPECT_FALSE(awaitTask(dao_->getCustomerByServerId(99)));
}

TEST_F(CustomerDaoTest, ClearingKeepsPendingRowsAndContactsOfUnsyncedSales)
{
    const qint64 pending = insert("Pending", "customer", std::nullopt, std::nullopt, true);
    const qint64 ofSale = insert("Of a sale", "customer", std::nullopt, 30);
    const qint64 ofQueuedSale = insert("Of a queued sale", "customer", std::nullopt, 31);
    const qint64 plain = insert("Plain", "customer", std::nullopt, 32);
    const qint64 queuedOnly = insert("Queued", "customer", std::nullopt, 33);
    awaitTask(db_->run([ofSale, ofQueuedSale](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO sells_table (contact_local_id, is_synced) VALUES (?, 0)"), {ofSale});
        c.execute(QStringLiteral("INSERT INTO sells_table (contact_local_id, is_synced) VALUES (?, 1)"), {ofQueuedSale});
        // The 2 is the local id of the second sale, so the order of the two sale inserts matters.
        // That sale is flagged synced and protects its contact only through this queued operation.
        c.execute(QStringLiteral("INSERT INTO queued_operations_table (operation_type, entity_type, local_entity_id) "
                                 "VALUES ('createSell', 'Sell', 2)"));
    }));

    // Of five rows only "Plain" goes; "Queued" stays solely because its id is passed in.
    EXPECT_EQ(awaitTask(dao_->clearCustomersKeepingUnsent({queuedOnly})), 1);
    for (qint64 id : {pending, ofSale, ofQueuedSale, queuedOnly})
        EXPECT_TRUE(awaitTask(dao_->getCustomerByLocalId(id))) << id;
    EXPECT_FALSE(awaitTask(dao_->getCustomerByLocalId(plain)));

    // After a complete download only rows the server no longer lists go.
    EXPECT_EQ(awaitTask(dao_->deleteCustomersMissingFrom({30}, {})), 1); // "Queued" (33) is not listed and not kept
    // Server id 31 is not in the list either, but the queued sale still holds the row.
    EXPECT_TRUE(awaitTask(dao_->getCustomerByLocalId(ofQueuedSale)));
    // Signing in to another business empties the table.
    awaitTask(dao_->clearAllCustomers());
    // Unlike the two calls before, this one spares neither pending rows nor contacts of unsent
    // sales.
    EXPECT_TRUE(awaitTask(dao_->getAllCustomers(-1)).isEmpty());
}

} // namespace
