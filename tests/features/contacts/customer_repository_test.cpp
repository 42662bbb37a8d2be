#include "contacts_fixture.h"

#include "core/http/api_error.h"
#include "core/database/core_dao_providers.h"

#include <QJsonArray>

namespace {

QJsonObject newCustomer(const QString& first = QStringLiteral("Nora"))
{
    return QJsonObject{{"type", "customer"}, {"first_name", first}, {"last_name", "Vance"},
                       {"middle_name", "Q"}, {"mobile", "+49 170 555 0101"}, {"city", "Hamburg"}};
}

TEST_F(ContactsTest, DownloadFillsTheTableAndKeepsLocalWork)
{
    // A lead an older run stored here, mobile and all: it goes with the download.
    awaitTask(db().run([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type, mobile, is_synced, needs_sync) "
                                 "VALUES (7, 'Omar Haddad', 'lead', '+49 451 555 0505', 1, 0)"));
    }));
    awaitTask(repo().performFullCustomerSync());
    // Twenty-six contacts of the business on the server, twenty-one of them leads,
    // which stay there.
    EXPECT_EQ(awaitTask(dao().countSyncedContacts()), 5);
    EXPECT_FALSE(awaitTask(dao().getCustomerByServerId(7)));
    const auto jamie = awaitTask(dao().getCustomerByServerId(2));
    ASSERT_TRUE(jamie);

    // An offline contact and a synced contact that an unsynced sale points to survive the next complete download;
    // a contact deleted on the server goes; local ids stay as they were.
    setConnected(false);
    const Contact offline = awaitTask(repo().createContact(newCustomer()));
    addUnsyncedSale(jamie->localId);
    server_->database().exec("UPDATE contacts SET deleted_at = datetime('now') WHERE id IN (2, 3)");
    setConnected(true);
    awaitTask(repo().performFullCustomerSync());

    const auto keptOffline = awaitTask(dao().getCustomerByLocalId(*offline.localId));
    ASSERT_TRUE(keptOffline);
    EXPECT_TRUE(keptOffline->needsSync);
    EXPECT_TRUE(awaitTask(dao().getCustomerByLocalId(jamie->localId))); // its sale still points to it
    EXPECT_FALSE(awaitTask(dao().getCustomerByServerId(3)));
    EXPECT_TRUE(awaitTask(dao().getCustomerByServerId(4)));
}

TEST_F(ContactsTest, ChangeCheckSkipsADownloadWhenTheCountsAgree)
{
    // The test server makes its leads at the first use of the lead list.
    awaitTask(client().get(QStringLiteral("/crm/leads")));
    awaitTask(repo().performFullCustomerSync());
    const int before = server_->stats().requestCount("/desktopapi/api/contacts");
    EXPECT_FALSE(awaitTask(repo().syncCustomersIfChanged()));
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/contacts"), before + 1);
    server_->database().exec("UPDATE contacts SET deleted_at = datetime('now') WHERE id = 3");
    EXPECT_TRUE(awaitTask(repo().syncCustomersIfChanged()));
    setConnected(false);
    EXPECT_FALSE(awaitTask(repo().syncCustomersIfChanged()));
    EXPECT_THROW(awaitTask(repo().performFullCustomerSync()), AppException);
}

TEST_F(ContactsTest, FirstPageFailingThreeTimesLeavesTheTableAlone)
{
    awaitTask(repo().performFullCustomerSync());
    server_->addFault(sandbox::FaultRule::fail(500, 3, "/contacts"));
    EXPECT_THROW(awaitTask(repo().performFullCustomerSync()), AppException) << "the caller hears the download failed";
    EXPECT_EQ(awaitTask(dao().countSyncedContacts()), 5);
}

// A server that answers its first page whatever page is asked for: the
// download stops at the repeat instead of walking every page the meta
// names, and removes nobody for being missing from a list that did not come
// whole.
TEST_F(ContactsTest, AServerThatDoesNotPageStopsAtTheRepeatAndRemovesNobody)
{
    server_->database().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
        "INSERT INTO contacts (business_id, type, name, first_name, mobile) "
        "SELECT 1, 'customer', 'Generated ' || printf('%04d', i), 'Generated', '+49 170 ' || i FROM n");
    awaitTask(repo().performFullCustomerSync());
    const int stored = awaitTask(dao().countSyncedContacts());
    ASSERT_GT(stored, 700);

    server_->addFault(sandbox::FaultRule::ignorePage(-1, "/desktopapi/api/contacts"));
    const int before = server_->stats().requestCount("/desktopapi/api/contacts");
    awaitTask(repo().performFullCustomerSync());
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/contacts") - before, 2) << "page 2 repeated page 1";
    EXPECT_EQ(awaitTask(dao().countSyncedContacts()), stored) << "the contacts past page 1 stay";
}

TEST_F(ContactsTest, CreatedOfflineContactIsListedAtOnceAndSentOnReconnection)
{
    ContactListNotifier& posList = container().read(customerListProviderFamily(1));
    ASSERT_TRUE(waitUntil([&] { return posList.state().isData(); }));
    setConnected(false);
    const Contact local = awaitTask(repo().createContact(newCustomer()));
    EXPECT_LT(local.id, 0);
    EXPECT_EQ(local.id, -*local.localId);
    // The point-of-sale list follows the table by itself.
    ASSERT_TRUE(waitUntil([&] {
        const auto* list = posList.state().valueOrNull();
        return list && std::any_of(list->begin(), list->end(), [&](const Contact& c) { return c.id == local.id; });
    }));
    const qint64 sale = addUnsyncedSale(*local.localId);

    const QList<QueuedOperation> ops = queued("Customer");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops.first().operationType, "createContact");
    EXPECT_EQ(ops.first().localEntityId, *local.localId);

    setConnected(true);
    EXPECT_EQ(replayQueue("Customer"), 1);
    const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_FALSE(row->needsSync);
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE id = ? AND first_name = 'Nora'", {*row->serverId}));
    // The sale still points to the same row.
    const auto pointer = awaitTask(db().run([sale](Connection& c) {
        return c.scalar(QStringLiteral("SELECT contact_local_id FROM sells_table WHERE local_id = ?"), {sale});
    }));
    EXPECT_EQ(pointer->toInt64(), *local.localId);
}

TEST_F(ContactsTest, RefusalOnTheMeritsIsShownAndNotQueued)
{
    // A type the server does not know: "/contacts-web" answers success false.
    QJsonObject bad = newCustomer();
    bad.insert("type", "vip");
    try {
        awaitTask(repo().createContact(bad));
        FAIL() << "expected a refusal";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "The selected type is invalid.");
    }
    // A check the client makes itself, online or not.
    QJsonObject noMobile = newCustomer();
    noMobile.remove("mobile");
    EXPECT_THROW(awaitTask(repo().createContact(noMobile)), ContactArgumentError);
    setConnected(false);
    EXPECT_THROW(awaitTask(repo().createContact(noMobile)), ContactArgumentError);
    setConnected(true);
    // The server refuses deleting the default customer.
    awaitTask(repo().performFullCustomerSync());
    EXPECT_THROW(awaitTask(repo().deleteContact(1)), AppException);
    EXPECT_TRUE(awaitTask(dao().getCustomerByServerId(1)));
    EXPECT_TRUE(queued("Customer").isEmpty());

    // A server that cannot answer is another matter: looked up, sent once
    // more, and when that fails too, saved and queued.
    server_->addFault(sandbox::FaultRule::fail(503, 2, "/contacts-web"));
    const Contact local = awaitTask(repo().createContact(newCustomer(QStringLiteral("Queued"))));
    EXPECT_LT(local.id, 0);
    EXPECT_EQ(queued("Customer").size(), 1);
}

TEST_F(ContactsTest, EditQueuedBeforeTheFirstSyncIsSentAfterTheCreate)
{
    setConnected(false);
    const Contact local = awaitTask(repo().createContact(newCustomer()));
    QJsonObject edit = newCustomer();
    edit.insert("city", "Bremen");
    const Contact edited = awaitTask(repo().updateContact(local.id, edit));
    EXPECT_EQ(edited.city, "Bremen");
    const QList<QueuedOperation> ops = queued("Customer");
    ASSERT_EQ(ops.size(), 2);
    EXPECT_FALSE(ops.at(1).serverEntityId);

    setConnected(true);
    // Out of order, the edit waits for the create.
    EXPECT_FALSE(handleQueued(ops.at(1)));
    EXPECT_EQ(replayQueue("Customer"), 2);
    const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE id = ? AND city = 'Bremen'", {*row->serverId}));
}

TEST_F(ContactsTest, EditingKeepsNamesAndClearingAFieldClearsItOnTheServer)
{
    awaitTask(repo().performFullCustomerSync());
    server_->database().exec("UPDATE contacts SET middle_name = 'M', email = 'old@example.test' WHERE id = 2");
    QJsonObject edit{{"type", "customer"}, {"first_name", "Jamie"}, {"middle_name", "M"},   {"last_name", "Rivera"},
                     {"mobile", "+49 151 5550 2002"}, {"email", QJsonValue()}, {"city", "Kiel"}};
    const Contact updated = awaitTask(repo().updateContact(2, edit));
    EXPECT_EQ(updated.middleName, "M");
    EXPECT_EQ(updated.lastName, "Rivera");
    EXPECT_FALSE(updated.email);
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE id = 2 AND email IS NULL AND middle_name = 'M' AND city = 'Kiel'"));
}

TEST_F(ContactsTest, DeletingAnOfflineContactForgetsItsQueuedCreate)
{
    setConnected(false);
    const Contact local = awaitTask(repo().createContact(newCustomer()));
    awaitTask(repo().deleteContact(local.id));
    EXPECT_FALSE(awaitTask(dao().getCustomerByLocalId(*local.localId)));
    EXPECT_TRUE(queued("Customer").isEmpty());

    // A synced contact deleted offline waits, hidden, for its replay.
    setConnected(true);
    awaitTask(repo().performFullCustomerSync());
    setConnected(false);
    awaitTask(repo().deleteContact(3));
    const QList<QueuedOperation> ops = queued("Customer");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops.first().serverEntityId, "3");
    EXPECT_FALSE(ops.first().payload);
    setConnected(true);
    EXPECT_EQ(replayQueue("Customer"), 1);
    EXPECT_TRUE(serverRow("SELECT * FROM contacts WHERE id = 3 AND deleted_at IS NOT NULL"));
    EXPECT_FALSE(awaitTask(dao().getCustomerByServerId(3)));
}

TEST_F(ContactsTest, PaymentOfALocalContactWaitsForItsSync)
{
    setConnected(false);
    const Contact local = awaitTask(repo().createContact(newCustomer()));
    setConnected(true);
    // Even online, a negative id never goes to the server.
    const contacts::PaymentLine line = awaitTask(repo().addContactPayment(
        QJsonObject{{"contact_id", double(local.id)}, {"amount", 25}, {"method", "cash"}}));
    EXPECT_EQ(line.id, -1);
    EXPECT_DOUBLE_EQ(line.amount.toDouble(), 25.0);
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/contact-pay"), 0);
    EXPECT_THROW(awaitTask(repo().getLedger(local.id)), AppException);
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/contacts/" + std::to_string(-local.id) + "/ledger"), 0);
    EXPECT_TRUE(awaitTask(repo().getContactPayments(local.id)).isEmpty());

    const QList<QueuedOperation> payments = queued("ContactPayment");
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments.first().localEntityId, *local.localId);
    EXPECT_FALSE(handleQueued(payments.first()));

    replayQueue("Customer");
    EXPECT_EQ(replayQueue("ContactPayment"), 1);
    const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
    EXPECT_TRUE(serverRow("SELECT * FROM contact_payments WHERE contact_id = ? AND amount = 25", {*row->serverId}));
}

TEST_F(ContactsTest, PaymentWhoseAnswerWasLostIsNotBookedTwice)
{
    // The connection breaks during the post: the payment is queued, marked as tried.
    server_->addFault(sandbox::FaultRule::drop(3, "/contact-pay"));
    const QJsonObject payment{{"contact_id", 2}, {"amount", 12.5}, {"method", "card"}, {"paid_on", "2024-05-02 09:30:00"}};
    const contacts::PaymentLine line = awaitTask(repo().addContactPayment(payment));
    EXPECT_EQ(line.id, -1);
    const QList<QueuedOperation> ops = queued("ContactPayment");
    ASSERT_EQ(ops.size(), 1);
    ASSERT_TRUE(ops.first().failureReason);
    EXPECT_TRUE(ops.first().failureReason->startsWith("Waiting for connection: "));
    server_->faults().clear(); // the connection is back

    // Say the server had booked it all the same: the replay finds it and sends nothing.
    server_->database().exec("INSERT INTO contact_payments (business_id, contact_id, amount, method, paid_on) VALUES "
                             "(1, 2, 12.5, 'card', '2024-05-02 09:30:00')");
    const int posts = server_->stats().requestCount("/desktopapi/api/contact-pay");
    EXPECT_EQ(replayQueue("ContactPayment"), 1);
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/contact-pay"), posts);
    EXPECT_EQ(server_->database().row("SELECT COUNT(*) AS n FROM contact_payments WHERE amount = 12.5")->value("n").toInteger(), 1);

    // Not booked: the replay sends it.
    server_->database().exec("DELETE FROM contact_payments WHERE amount = 12.5");
    awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(ops.first().id, "pending"));
    EXPECT_EQ(replayQueue("ContactPayment"), 1);
    EXPECT_EQ(server_->database().row("SELECT COUNT(*) AS n FROM contact_payments WHERE amount = 12.5")->value("n").toInteger(), 1);
}

TEST_F(ContactsTest, PaymentsOnlineOfflineAndRefused)
{
    const contacts::PaymentLine line =
        awaitTask(repo().addContactPayment(QJsonObject{{"contact_id", 2}, {"amount", 10}, {"method", "cash"}}));
    EXPECT_GT(line.id.value_or(0), 0);
    const QList<ContactPayment> listed = awaitTask(repo().getContactPayments(2));
    EXPECT_EQ(listed.size(), 3);
    // Refused on the merits: a date the server cannot read.
    EXPECT_THROW(awaitTask(repo().addContactPayment(
                     QJsonObject{{"contact_id", 2}, {"amount", 10}, {"method", "cash"}, {"paid_on", "tomorrow"}})),
                 AppException);
    EXPECT_THROW(awaitTask(repo().addContactPayment(QJsonObject{{"contact_id", 2}, {"amount", 0}})), ContactArgumentError);
    EXPECT_TRUE(queued("ContactPayment").isEmpty());
    // Offline: queued with its time fixed, a provisional line back.
    setConnected(false);
    const contacts::PaymentLine queuedLine =
        awaitTask(repo().addContactPayment(QJsonObject{{"contact_id", 2}, {"amount", 5}}));
    EXPECT_EQ(queuedLine.method, "unknown");
    const QList<QueuedOperation> ops = queued("ContactPayment");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_TRUE(QJsonDocument::fromJson(ops.first().payload->toUtf8()).object().value("paid_on").isString());
}

TEST_F(ContactsTest, LedgerThroughTheRepository)
{
    const LedgerAnswer answer = awaitTask(repo().getLedger(2, QDate(2024, 3, 1), std::nullopt));
    const LedgerReport report = LedgerReport::fromJson(answer.data);
    EXPECT_FALSE(report.entries.isEmpty());
    EXPECT_FALSE(answer.savedAt) << "the server's own answer";
    const auto rec = lastRecord("/contacts/2/ledger");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->query, "start_date=2024-03-01");
    EXPECT_THROW(awaitTask(repo().getLedger(999)), AppException);
}

} // namespace

namespace {
ContactListRequest customersPage(int page = 1, int perPage = 2)
{
    ContactListRequest r;
    r.type = "customer";
    r.page = page;
    r.perPage = perPage;
    return r;
}
// The new-contact form's options come from the server; a refusal, or a
// server out of reach before any copy was kept, leaves the form without
// them, never an error.
TEST_F(ContactsTest, FormOptionsFromTheServerAndNoneOnAFailure)
{
    server_->addFault(sandbox::FaultRule::fail(403, 1, "/contacts-web/form"));
    EXPECT_TRUE(awaitTask(repo().getContactFormOptions()).isEmpty());
    server_->addFault(sandbox::FaultRule::fail(503, 1, "/contacts-web/form"));
    EXPECT_TRUE(awaitTask(repo().getContactFormOptions()).isEmpty());

    const QJsonObject options = awaitTask(repo().getContactFormOptions());
    EXPECT_EQ(options.value("custom_labels").toObject().value("custom_field_1").toString(), "Loyalty card");
    EXPECT_FALSE(options.value("users").toArray().isEmpty());
}

} // namespace

// The repository alone chooses between the server's page and the local one.
TEST_F(ContactsTest, ListPageComesFromTheServerElseFromTheLocalTable)
{
    awaitTask(repo().performFullCustomerSync());
    const ContactListPage online = awaitTask(repo().getContactListPage(customersPage()));
    EXPECT_FALSE(online.offline);
    EXPECT_EQ(online.rows.size(), 2u);
    EXPECT_EQ(online.total, 4);
    EXPECT_EQ(online.lastPage, 2);

    // A nonsense answer and a failing server both give the same page of the local table.
    for (const auto& fault : {sandbox::FaultRule::malformed(1, "/contacts-list"), sandbox::FaultRule::fail(503, 1, "/contacts-list")}) {
        server_->addFault(fault);
        const ContactListPage local = awaitTask(repo().getContactListPage(customersPage(2)));
        EXPECT_TRUE(local.offline);
        EXPECT_EQ(local.total, 4);
        EXPECT_EQ(local.lastPage, 2);
        ASSERT_EQ(local.rows.size(), 2u);
        EXPECT_GT(local.rows.front().id(), 0) << "a synced row shows its server id";
    }
}

TEST_F(ContactsTest, ListPageNotifierReadsTheServerAgainWhenTheConnectionReturns)
{
    awaitTask(repo().performFullCustomerSync());
    ContactListPageNotifier& page = container().read(contactListPageProvider(false));
    setConnected(false);
    server_->addFault(sandbox::FaultRule::fail(503, -1, "/contacts-list"));
    awaitTask(page.request(customersPage()));
    ASSERT_TRUE(page.state().hasValue());
    ASSERT_TRUE(page.state().value().offline);

    server_->clearFaults();
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return page.state().hasValue() && !page.state().value().offline; }, 5000));
    const auto rec = lastRecord("/contacts-list");
    ASSERT_TRUE(rec);
    EXPECT_NE(rec->query.find("fresh=1"), std::string::npos) << rec->query;
}
