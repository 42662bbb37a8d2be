// A contact sent to the server whose answer was lost, cut, unreadable or late
// is booked once: the client looks it up before it sends it again, online
// and in the queue's replay alike.
#include "contacts_fixture.h"

#include "core/database/core_dao_providers.h"
#include "core/sync/sync_service.h"
#include "test_support/answer_timeout.h"

namespace {

using sandbox::FaultRule;

class ContactLostAnswerTest : public ContactsTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        ContactsTest::configure(container);
        // An answer held back past this comes too late (FaultRule::slowAfterRead).
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(2500));
    }

    long long serverRows(const QString& first)
    {
        return serverRow("SELECT COUNT(*) AS n FROM contacts WHERE first_name = ? AND deleted_at IS NULL", {first.toStdString()})
            ->value("n")
            .toInteger();
    }
    long long localRows(const QString& first)
    {
        auto count = [](Connection& c, const QString& name) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM customers_table WHERE first_name = ?"), {name});
        };
        return awaitTask(db().run(count, first))->toInt64();
    }
    static QJsonObject contact(const QString& first, const QString& type = QStringLiteral("customer"))
    {
        QJsonObject o{{"type", type}, {"first_name", first}, {"last_name", "Ortega"}, {"mobile", "+49 170 555 0199"}};
        if (type == QLatin1String("supplier"))
            o.insert("supplier_business_name", first + QStringLiteral(" GmbH"));
        return o;
    }
};

// Each fault on the create's post, with the look-up that follows it working
// or failing too: the form sends once, and what the look-up cannot find is
// kept here and queued, never sent a second time at once. One row on the
// server after Save is pressed again (confirmContact) and after the queue ran.
TEST_F(ContactLostAnswerTest, ACreateWhoseAnswerWasLostIsBookedOnce)
{
    struct Case {
        const char* name;
        FaultRule post;
        std::optional<FaultRule> lookUp;
        const char* type;
        bool booked;           // the failed post booked it all the same
        bool settled;          // known after the first action
        bool settledOnConfirm; // known after Save again
    };
    const Case cases[] = {
        {"cut after booking", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"), std::nullopt, "customer",
         true, true, true},
        {"malformed 200", FaultRule::malformed(1, "/contacts-web").onlyFor("POST"), std::nullopt, "customer", true,
         true, true},
        {"500", FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"), std::nullopt, "supplier", false, false, true},
        {"late", FaultRule::slowAfterRead(5000, 1, "/contacts-web").onlyFor("POST"), std::nullopt, "both", true, true,
         true},
        {"cut, and the look-up failing", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"),
         FaultRule::fail(500, 1, "/contacts-list"), "customer", true, false, true},
        {"malformed, and the look-up malformed", FaultRule::malformed(1, "/contacts-web").onlyFor("POST"),
         FaultRule::malformed(1, "/contacts-list"), "supplier", true, false, true},
        {"500 twice", FaultRule::fail(500, 2, "/contacts-web").onlyFor("POST"), std::nullopt, "customer", false, false,
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->faults().clear();
        setConnected(true);
        const QString first = QStringLiteral("Lost%1").arg(++n);
        server_->addFault(c.post);
        if (c.lookUp)
            server_->addFault(*c.lookUp);
        const int postsBefore = server_->stats().requestCount("/contacts-web", "POST");
        const Contact made = awaitTask(repo().createContact(contact(first, QString::fromLatin1(c.type))));
        // (A post held back past the time-out is counted once the sandbox answers it.)
        EXPECT_LE(server_->stats().requestCount("/contacts-web", "POST") - postsBefore, 1) << "the form sends once";
        const ContactSaveOutcome outcome = awaitTask(repo().outcomeOf(made.id));
        EXPECT_EQ(serverRows(first), c.booked ? 1 : 0) << "after the first action";
        // Found on the server (the failed post booked it), the form says the
        // server had it; sent anew, that it was added.
        const ContactSaveOutcome settledAs = c.booked ? ContactSaveOutcome::foundOnServer : ContactSaveOutcome::sent;
        if (c.settled) {
            EXPECT_GT(made.id, 0) << "the server's contact, adopted";
            EXPECT_EQ(outcome, settledAs);
        } else {
            EXPECT_LT(made.id, 0) << "kept here";
            EXPECT_EQ(outcome, ContactSaveOutcome::mayHaveBeenSaved);
            // Save pressed again: looked up first, adopted or sent once.
            const Contact confirmed = awaitTask(repo().confirmContact(made.id));
            EXPECT_EQ(confirmed.localId, made.localId) << "the row kept here";
            if (c.settledOnConfirm) {
                EXPECT_GT(confirmed.id, 0) << "takes the server's id";
                EXPECT_EQ(awaitTask(repo().outcomeOf(confirmed.id)), settledAs);
                EXPECT_EQ(awaitTask(repo().outcomeOf(confirmed.id)), ContactSaveOutcome::sent) << "told once";
            } else {
                EXPECT_LT(confirmed.id, 0);
            }
        }
        EXPECT_EQ(serverRows(first), c.settledOnConfirm ? 1 : 0) << "after Save again";
        replayQueue("Customer");
        awaitTask(repo().waitForOngoingCache());
        EXPECT_EQ(serverRows(first), 1) << "after the queue ran";
        EXPECT_EQ(localRows(first), 1);
    }
}

// The cashier's one Save of a contact answered 500, with nothing on the
// server: one request, the contact kept here and queued, and one row on the
// server once the queue ran.
TEST_F(ContactLostAnswerTest, ACreateAnswered500IsQueuedAfterItsLookUpAndBookedOnceByTheReplay)
{
    server_->addFault(FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"));
    const Contact made = awaitTask(repo().createContact(contact(QStringLiteral("Fivehundred"))));
    EXPECT_EQ(server_->stats().requestCount("/contacts-web", "POST"), 1);
    EXPECT_LT(made.id, 0) << "kept here";
    EXPECT_EQ(serverRows(QStringLiteral("Fivehundred")), 0);
    auto queued = [](Connection& conn) {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createContact' "
                                          "AND failure_reason IS NOT NULL"));
    };
    EXPECT_EQ(awaitTask(db().run(queued))->toInt64(), 1) << "queued, its replay to look first";
    replayQueue("Customer");
    awaitTask(repo().waitForOngoingCache());
    EXPECT_EQ(serverRows(QStringLiteral("Fivehundred")), 1);
    EXPECT_EQ(localRows(QStringLiteral("Fivehundred")), 1);
}

// A lead is the server's record only: whatever became of its create, no row
// of it is kept here and nothing is queued. One that may have been saved is
// said so, and given again it is looked up before it is sent.
TEST_F(ContactLostAnswerTest, ALeadWhoseAnswerWasLostIsBookedOnceAndKeptNowhereHere)
{
    struct Case {
        const char* name;
        FaultRule post;
        std::optional<FaultRule> lookUp;
        bool settled; // known after the first action
    };
    const Case cases[] = {
        {"cut after booking", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"), std::nullopt, true},
        {"late", FaultRule::slowAfterRead(5000, 1, "/contacts-web").onlyFor("POST"), std::nullopt, true},
        {"cut, and the look-up failing", FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"),
         FaultRule::fail(500, 1, "/contacts-list"), false},
        {"500", FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"), std::nullopt, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->faults().clear();
        const QString first = QStringLiteral("Leadlost%1").arg(++n);
        server_->addFault(c.post);
        if (c.lookUp)
            server_->addFault(*c.lookUp);
        const QJsonObject lead = contact(first, QStringLiteral("lead"));
        std::optional<Contact> made;
        try {
            made = awaitTask(repo().createContact(lead));
        } catch (const LeadMayHaveBeenSaved&) {
        }
        EXPECT_EQ(made.has_value(), c.settled);
        EXPECT_EQ(serverRows(first), std::string(c.name) == "500" ? 0 : 1) << "after the first action";
        if (!made) {
            // Save pressed again with the same lead: looked up, adopted or sent once.
            made = awaitTask(repo().createContact(lead));
        }
        EXPECT_GT(made->id, 0);
        EXPECT_EQ(serverRows(first), 1) << "after Save again";
        awaitTask(repo().waitForOngoingCache());
        EXPECT_EQ(localRows(first), 0) << "no lead is kept here";
        auto queued = [](Connection& conn) { return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table")); };
        EXPECT_EQ(awaitTask(db().run(queued))->toInt64(), 0) << "nor queued";
    }
}

// The web route is left for the plain one only when the server has none.
TEST_F(ContactLostAnswerTest, ThePlainRouteIsTriedOnlyWhenTheWebRouteIsMissing)
{
    ContactService& service = container().read(contactServiceProvider);
    server_->addFault(FaultRule::fail(404, 1, "/contacts-web").onlyFor("POST"));
    QJsonObject viaPlain = contact(QStringLiteral("Plainroute"));
    EXPECT_GT(awaitTask(service.createContact(viaPlain)).id, 0);
    EXPECT_EQ(serverRows(QStringLiteral("Plainroute")), 1);

    // An unreadable answer of the web route: the contact may be booked, and nothing more is sent.
    server_->addFault(FaultRule::malformed(1, "/contacts-web").onlyFor("POST"));
    QJsonObject unread = contact(QStringLiteral("Unreadroute"));
    EXPECT_THROW(awaitTask(service.createContact(unread)), ContactAnswerUnreadable);
    EXPECT_EQ(serverRows(QStringLiteral("Unreadroute")), 1);
    // A failure of the web route is that failure.
    server_->addFault(FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"));
    QJsonObject failed = contact(QStringLiteral("Failroute"));
    try {
        awaitTask(service.createContact(failed));
        ADD_FAILURE() << "expected the 500";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.statusCode(), 500);
    }
    EXPECT_EQ(serverRows(QStringLiteral("Failroute")), 0);
}

// A contact that looks the same but was on the server before the send (held
// by a row stored here earlier, or made long before) is not taken for it.
TEST_F(ContactLostAnswerTest, AnEarlierContactThatLooksTheSameIsNotAdopted)
{
    awaitTask(repo().createContact(contact(QStringLiteral("Twin"))));
    awaitTask(repo().waitForOngoingCache());
    ASSERT_EQ(localRows(QStringLiteral("Twin")), 1);
    server_->addFault(FaultRule::fail(500, 1, "/contacts-web").onlyFor("POST"));
    const Contact second = awaitTask(repo().createContact(contact(QStringLiteral("Twin"))));
    EXPECT_LT(second.id, 0) << "not matched with the first: kept here and queued";
    EXPECT_EQ(serverRows(QStringLiteral("Twin")), 1);
    replayQueue("Customer");
    awaitTask(repo().waitForOngoingCache());
    EXPECT_EQ(serverRows(QStringLiteral("Twin")), 2) << "the replay sent it, not matched with the first";

    const QJsonObject sent = contact(QStringLiteral("Twin"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonObject row{{"id", 90}, {"type", "customer"}, {"first_name", "twin"}, {"last_name", "Ortega"},
                    {"mobile", "+49170 5550199"}, {"created_by", 1}};
    struct Case {
        const char* name;
        QJsonObject change;
        bool same;
    };
    const Case cases[] = {
        {"the same, the mobile written otherwise", {}, true},
        {"made just now, UTC", {{"created_at", now.toString(Qt::ISODate)}}, true},
        {"made an hour before", {{"created_at", now.addSecs(-3600).toString(Qt::ISODate)}}, false},
        {"another maker", {{"created_by", 2}}, false},
        {"another type", {{"type", "supplier"}}, false},
        {"another mobile", {{"mobile", "+49 170 555 0198"}}, false},
        {"another last name", {{"last_name", "Ortiz"}}, false},
    };
    for (const Case& c : cases) {
        QJsonObject r = row;
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            r.insert(it.key(), it.value());
        EXPECT_EQ(ContactService::isCreatedContact(r, sent, now, 1), c.same) << c.name;
    }
    // By its code when it was sent one.
    QJsonObject coded = sent;
    coded.insert("contact_id", "CU-77");
    QJsonObject codedRow{{"id", 91}, {"type", "customer"}, {"contact_id", "CU-77"}, {"first_name", "Other"}};
    EXPECT_TRUE(ContactService::isCreatedContact(codedRow, coded, now, 1));
    codedRow.insert("contact_id", "CU-78");
    EXPECT_FALSE(ContactService::isCreatedContact(codedRow, coded, now, 1));
}

// A contact made offline whose first replay was cut after the server booked
// it: the next replay finds it instead of posting it again, also when a
// download stored the server's copy as a row of its own meanwhile.
TEST_F(ContactLostAnswerTest, AQueuedContactWhoseFirstSendWasLostIsBookedOnce)
{
    for (const bool downloadBetween : {false, true}) {
        SCOPED_TRACE(downloadBetween ? "a download between" : "no download between");
        const QString first = downloadBetween ? QStringLiteral("Queuedtwo") : QStringLiteral("Queuedone");
        setConnected(false);
        const Contact local = awaitTask(repo().createContact(contact(first)));
        ASSERT_LT(local.id, 0);
        setConnected(true);
        server_->addFault(FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
        EXPECT_ANY_THROW(replayQueue("Customer"));
        EXPECT_EQ(serverRows(first), 1);
        if (downloadBetween) {
            awaitTask(repo().performFullCustomerSync());
            EXPECT_EQ(localRows(first), 2) << "the server's copy and the row kept here";
        }
        EXPECT_EQ(replayQueue("Customer"), 1);
        EXPECT_EQ(serverRows(first), 1) << "found, not posted again";
        EXPECT_EQ(localRows(first), 1);
        const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
        ASSERT_TRUE(row && row->serverId);
        EXPECT_FALSE(row->needsSync);
        EXPECT_TRUE(serverRow("SELECT id FROM contacts WHERE id = ? AND first_name = ?", {*row->serverId, first.toStdString()}));
    }
}

// The queue's send of a contact made offline, answered late (past a
// download that stored the server's copy as a row of its own, and an edit or
// a deletion of that copy here): the copy merges into the row made here once
// the answer comes, and what was done to it is carried once. The client waits
// for answers as long as it always does; the sandbox holds this one until the
// test lets it go.
class ContactLateAnswerTest : public ContactsTest
{
protected:
    long long serverRows(const QString& first, const char* also = "")
    {
        const std::string sql = std::string("SELECT COUNT(*) AS n FROM contacts WHERE first_name = ? AND deleted_at IS NULL") + also;
        return serverRow(sql, {first.toStdString()})->value("n").toInteger();
    }
    // The contact's rows here: listed, and all of them (deleted here too).
    std::pair<qint64, qint64> localRows(const QString& first)
    {
        auto count = [](Connection& c, const QString& name) {
            return std::pair<qint64, qint64>(
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM customers_table WHERE first_name = ? AND is_deleted_locally = 0"),
                         {name})->toInt64(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM customers_table WHERE first_name = ?"), {name})->toInt64());
        };
        return awaitTask(db().run(count, first));
    }
    static QJsonObject contact(const QString& first, const QString& last = QStringLiteral("Ortega"))
    {
        return {{"type", "customer"}, {"first_name", first}, {"last_name", last}, {"mobile", "+49 170 555 0142"}};
    }
};

// Sends one queued operation through its handler while the test goes on.
QCoro::Task<void> handleInBackground(ISyncHandler* handler, QueuedOperation op, bool* ended, std::exception_ptr* failure)
{
    try {
        QCoro::Task<bool> handling = handler->handle(op);
        co_await std::move(handling);
    } catch (...) {
        *failure = std::current_exception();
    }
    *ended = true;
}

TEST_F(ContactLateAnswerTest, ACopyEditedOrDeletedHereBeforeTheCreatesLateAnswerIsCarriedOnce)
{
    struct Case {
        const char* name;
        bool remove;          // deleted here, else edited
        bool serverFailsIt;   // the edit or deletion met a 500 and was queued
    };
    // A deletion waits for the create on its way (it may be that create's
    // record); the 500 then meets its first try from the queue.
    const Case cases[] = {
        {"edited, sent at once", false, false},
        {"edited, queued after a 500", false, true},
        {"deleted, held for the create", true, false},
        {"deleted, held, its first try met a 500", true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->faults().clear();
        const QString first = QStringLiteral("Latecopy%1").arg(++n);
        setConnected(false);
        const Contact local = awaitTask(repo().createContact(contact(first)));
        ASSERT_LT(local.id, 0);
        setConnected(true);
        const QList<QueuedOperation> ops = queued(QStringLiteral("Customer"));
        std::optional<QueuedOperation> create;
        for (const QueuedOperation& op : ops)
            if (op.localEntityId == *local.localId && op.status != QueuedOperation::kStatusCompleted)
                create = op;
        ASSERT_TRUE(create);

        // The create is booked; its answer waits.
        server_->addFault(FaultRule::slowAfterRead(60000, 1, "/contacts-web").onlyFor("POST"));
        awaitTask(container().read(queuedOperationDaoProvider).claimOperation(create->id));
        bool ended = false;
        std::exception_ptr failure;
        QCoro::Task<void> replay = handleInBackground(registeredHandler(QStringLiteral("Customer")), *create, &ended, &failure);
        ASSERT_TRUE(waitUntil([&] { return serverRows(first) == 1; }, 15000));

        // A download stores the server's copy; the user acts on it.
        awaitTask(repo().performFullCustomerSync());
        ASSERT_EQ(localRows(first).second, 2) << "the server's copy and the row made here";
        const long long serverId = serverRow("SELECT id FROM contacts WHERE first_name = ?", {first.toStdString()})->value("id").toInteger();
        const std::string path = "/contacts/" + std::to_string(serverId);
        if (c.serverFailsIt)
            server_->addFault(FaultRule::fail(500, 1, path).onlyFor(c.remove ? "DELETE" : "PUT"));
        if (c.remove) {
            awaitTask(repo().deleteContact(serverId));
            EXPECT_EQ(server_->stats().requestCount(path, "DELETE"), 0) << "the deletion waits for the create";
        } else {
            awaitTask(repo().updateContact(serverId, contact(first, QStringLiteral("Edited"))));
        }
        EXPECT_EQ(localRows(first).first, c.remove ? 1 : 2) << "the row made here listed, and the copy unless deleted";

        // The late answer.
        EXPECT_FALSE(ended);
        server_->faults().interrupt();
        awaitTask(std::move(replay));
        server_->faults().resetInterrupt();
        if (failure)
            std::rethrow_exception(failure);
        awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(create->id, QueuedOperation::kStatusCompleted));
        if (c.remove && c.serverFailsIt) {
            EXPECT_ANY_THROW(replayQueue(QStringLiteral("Customer")));
        }
        replayQueue(QStringLiteral("Customer"));
        awaitTask(repo().waitForOngoingCache());

        EXPECT_EQ(server_->stats().requestCount("/contacts-web", "POST"), n) << "posted once";
        EXPECT_EQ(server_->stats().requestCount(path, c.remove ? "DELETE" : "PUT"), c.serverFailsIt ? 2 : 1)
            << "carried once (after the failed try)";
        EXPECT_LE(localRows(first).second, 1) << "the copy merged into the row made here";
        if (c.remove) {
            EXPECT_EQ(serverRows(first), 0) << "the deletion carried";
            EXPECT_EQ(localRows(first).first, 0) << "not brought back here";
        } else {
            EXPECT_EQ(serverRows(first, " AND last_name = 'Edited'"), 1) << "the edit carried";
            EXPECT_EQ(serverRows(first), 1) << "booked once";
            const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->serverId, serverId) << "the row made here holds the server's id";
            EXPECT_EQ(row->lastName, QStringLiteral("Edited")) << "and shows the edit";
            EXPECT_FALSE(row->needsSync);
        }
        for (const QueuedOperation& op : queued(QStringLiteral("Customer")))
            EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted) << op.operationType.toStdString() << " " << op.id;
    }
}

// A queued contact booked with its answer lost, then downloaded as a copy of
// its own and edited before its replay looked for it: the look-up no longer
// finds what was sent, yet the record is the one the download stored after
// it was made. The replay adopts it; the server keeps one row, with the edit.
TEST_F(ContactLateAnswerTest, ACopyEditedBeforeALostCreatesLookUpIsAdoptedNotSentAgain)
{
    struct Case {
        const char* name;
        bool queuedEdit; // the edit met a 500, was queued and went in the pass whose look-up failed
    };
    const Case cases[] = {{"edited online", false}, {"edit queued, sent before the look-up", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->faults().clear();
        const QString first = QStringLiteral("Lostcopy%1").arg(++n);
        setConnected(false);
        const Contact local = awaitTask(repo().createContact(contact(first)));
        ASSERT_TRUE(local.localId);
        setConnected(true);

        server_->addFault(FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
        runQueuePass();
        ASSERT_EQ(serverRows(first), 1) << "booked, its answer lost";
        awaitTask(repo().performFullCustomerSync());
        ASSERT_EQ(localRows(first).second, 2) << "the server's copy and the row made here";
        const long long serverId = serverRow("SELECT id FROM contacts WHERE first_name = ?", {first.toStdString()})->value("id").toInteger();
        const std::string path = "/contacts/" + std::to_string(serverId);
        if (c.queuedEdit) {
            server_->addFault(FaultRule::fail(500, 1, path).onlyFor("PUT"));
            awaitTask(repo().updateContact(serverId, contact(first, QStringLiteral("Edited"))));
            server_->addFault(FaultRule::fail(500, 1, "/contacts-list").onlyFor("GET"));
            runQueuePass();
        } else {
            awaitTask(repo().updateContact(serverId, contact(first, QStringLiteral("Edited"))));
        }
        ASSERT_EQ(serverRows(first, " AND last_name = 'Edited'"), 1) << "the edit reached the server before the look-up";

        runQueuePass();
        awaitTask(repo().waitForOngoingCache());
        EXPECT_EQ(server_->stats().requestCount("/contacts-web", "POST"), n) << "posted once";
        EXPECT_EQ(serverRows(first), 1) << "booked once";
        EXPECT_EQ(localRows(first).first, 1) << "one contact listed here";
        const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->serverId, serverId) << "the row made here holds the server's id";
        EXPECT_EQ(row->lastName, QStringLiteral("Edited")) << "and shows the edit";
        for (const QueuedOperation& op : queued(QStringLiteral("Customer")))
            EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted) << op.operationType.toStdString() << " " << op.id;
    }
}

// A queued contact booked with its answer lost, whose downloaded copy is
// deleted before the replay found it: deleted here, the delete waits for the
// create (also through a pass whose look-up failed), so the replay still finds
// the record and carries the deletion to it; deleted on the server, the copy
// is kept deleted here and tells the replay the record was booked. Neither
// brings the contact back. A contact that only came after it waits too, and
// goes once the create, found nowhere, is sent.
TEST_F(ContactLateAnswerTest, ALostCreateWhoseCopyIsDeletedBeforeItsReplayIsNotSentAgain)
{
    enum class Delete { hereOnline, onTheServer, anotherContactHere };
    struct Case {
        const char* name;
        Delete how;
    };
    const Case cases[] = {{"its copy deleted here", Delete::hereOnline},
                          {"its copy deleted on the server", Delete::onTheServer},
                          {"another contact deleted here", Delete::anotherContactHere}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->faults().clear();
        const QString first = QStringLiteral("Gonecopy%1").arg(++n);
        const bool another = c.how == Delete::anotherContactHere;
        setConnected(false);
        const Contact local = awaitTask(repo().createContact(contact(first)));
        ASSERT_TRUE(local.localId);
        setConnected(true);

        // Booked with its answer lost; or, for another contact, lost before it was booked.
        server_->addFault(another ? FaultRule::drop(1, "/contacts-web").onlyFor("POST")
                                  : FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
        runQueuePass();
        ASSERT_EQ(serverRows(first), another ? 0 : 1);
        const QString copyName = another ? QStringLiteral("Othercopy%1").arg(n) : first;
        if (another) {
            // Made on the server by someone else, after the contact made here.
            QJsonObject other = contact(copyName, QStringLiteral("Else"));
            other.insert("mobile", "+49 170 555 0777");
            awaitTask(container().read(contactServiceProvider).createContact(other));
        }
        awaitTask(repo().performFullCustomerSync());
        const long long serverId =
            serverRow("SELECT id FROM contacts WHERE first_name = ?", {copyName.toStdString()})->value("id").toInteger();
        const std::string path = "/contacts/" + std::to_string(serverId);
        ASSERT_TRUE(awaitTask(dao().getCustomerByServerId(serverId))) << "the download stored the server's copy";

        if (c.how == Delete::onTheServer) {
            awaitTask(container().read(contactServiceProvider).deleteContact(serverId));
            awaitTask(repo().performFullCustomerSync());
        } else {
            awaitTask(repo().deleteContact(serverId));
            EXPECT_EQ(server_->stats().requestCount(path, "DELETE"), 0) << "the delete waits for the create";
            EXPECT_EQ(localRows(copyName).first, another ? 0 : 1) << "the copy is gone from the list at once";
            // A pass whose look-up fails: the create waits, and the delete behind it.
            server_->addFault(FaultRule::fail(500, 1, "/contacts-list").onlyFor("GET"));
            runQueuePass();
            EXPECT_EQ(server_->stats().requestCount(path, "DELETE"), 0) << "still waiting";
        }

        runQueuePass();
        runQueuePass();
        awaitTask(repo().waitForOngoingCache());
        const auto everBooked = [this](const QString& name) {
            return serverRow("SELECT COUNT(*) AS n FROM contacts WHERE first_name = ?", {name.toStdString()})->value("n").toInteger();
        };
        EXPECT_EQ(everBooked(first), 1) << "booked once, never brought back";
        EXPECT_EQ(serverRows(first), another ? 1 : 0) << "deleted, or sent once when nothing was booked";
        EXPECT_EQ(serverRows(copyName), 0) << "the deletion carried";
        EXPECT_EQ(localRows(first).first, another ? 1 : 0) << "listed here as on the server";
        if (another) {
            const auto row = awaitTask(dao().getCustomerByLocalId(*local.localId));
            ASSERT_TRUE(row && row->serverId);
            EXPECT_NE(*row->serverId, serverId);
        }
        if (c.how != Delete::onTheServer) {
            EXPECT_EQ(server_->stats().requestCount(path, "DELETE"), 1) << "deleted once";
        }
        for (const QueuedOperation& op : queued(QStringLiteral("Customer")))
            EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted) << op.operationType.toStdString() << " " << op.id;
    }
}

// Contacts made offline whose sends met a server fault wait for the queue's
// next try; once the server answers again they are booked by that try, with
// the program left running and nobody pressing Sync.
class ContactQueueScheduleTest : public ContactsTest
{
protected:
    static constexpr std::chrono::milliseconds kRetry{1500};
    void configure(ProviderContainer& container) override
    {
        ContactsTest::configure(container);
        container.overrideWithBuild<SyncService>(syncServiceProvider, [](Ref& ref) {
            SyncService::Options options;
            options.startupDelay = std::chrono::hours(1);
            options.watchdogInterval = std::chrono::hours(1);
            options.retryDelay = kRetry;
            return std::make_unique<SyncService>(ref, options);
        });
    }
    long long serverRows(const QString& first)
    {
        return serverRow("SELECT COUNT(*) AS n FROM contacts WHERE first_name = ? AND deleted_at IS NULL", {first.toStdString()})
            ->value("n")
            .toInteger();
    }
    bool allBooked(const QStringList& names)
    {
        for (const QString& name : names)
            if (serverRows(name) != 1)
                return false;
        const QList<QueuedOperation> ops = queued(QStringLiteral("Customer"));
        return std::all_of(ops.cbegin(), ops.cend(), [](const QueuedOperation& op) {
            return op.status == QueuedOperation::kStatusCompleted;
        });
    }
};

TEST_F(ContactQueueScheduleTest, RecordsQueuedUnderAFaultAreBookedAtTheNextScheduledTry)
{
    struct Case {
        const char* name;
        int records;
        bool countedGone; // three failures in a row: the program counts the server gone
    };
    const Case cases[] = {
        {"two records: the queue's retry", 2, false},
        {"five records: the server counted gone, then back", 5, true},
    };
    SyncService& sync = container().read(syncServiceProvider);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        setConnected(false);
        for (int i = 0; i < c.records; ++i) {
            names << QStringLiteral("Scheduled%1").arg(++made);
            awaitTask(repo().createContact(
                QJsonObject{{"type", "customer"}, {"first_name", names.last()}, {"mobile", "+49 170 555 0100"}}));
        }
        server_->addFault(FaultRule::fail(500, -1, "/contacts-web").onlyFor("POST"));
        // The return of the connection starts a pass, which meets the fault.
        const int posts = server_->stats().requestCount("/contacts-web", "POST");
        setConnected(true);
        ASSERT_TRUE(waitUntil([&] { return !sync.isSyncing() && server_->stats().requestCount("/contacts-web", "POST") > posts; },
                              15000));
        for (const QueuedOperation& op : queued(QStringLiteral("Customer")))
            EXPECT_NE(op.status, QueuedOperation::kStatusFailed) << "none failed for good against a failing server";
        for (const QString& name : names)
            EXPECT_EQ(serverRows(name), 0);
        const bool gone = container().read(connectivityProvider).state().value() == ConnectivityResult::none;
        EXPECT_EQ(gone, c.countedGone);
        if (gone) {
            EXPECT_FALSE(sync.nextQueueTry()) << "tried when the connection returns, not at a time";
        } else {
            ASSERT_TRUE(sync.retryTimerActive()) << "a next try is scheduled";
            const std::optional<QDateTime> next = sync.nextQueueTry();
            ASSERT_TRUE(next);
            // (A coarse timer may fire a twentieth late.)
            EXPECT_LE(QDateTime::currentDateTime().msecsTo(*next), kRetry.count() * 21 / 20);
        }

        // The server answers again; the program is left as it is (its probe
        // of an unreachable server runs every eight seconds).
        server_->faults().clear();
        EXPECT_TRUE(waitUntil([&] { return allBooked(names) && !sync.isSyncing(); }, int(kRetry.count()) + 25000))
            << "booked by the program's own next try";
        for (const QString& name : names)
            EXPECT_EQ(serverRows(name), 1) << name.toStdString() << " booked once";
    }
}

} // namespace
