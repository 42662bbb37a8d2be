// Sales commission agents against the sandbox server and the application's
// local database: the record, the download that keeps unsent changes, the
// byte-order list, the form's body and the offline agent the point of sale offers.

#include "features/roles/roles_fixture.h"

#include "core/json/json_readers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sales_commission_agents/views/sales_commission_agents.h"

namespace {

QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

QJsonObject agentBody(const QString& first, double percent, const QString& last = {})
{
    return agent_form::record({{"first_name", first}, {"last_name", last}, {"cmmsn_percent", QString::number(percent)}}, false);
}

class AgentsTest : public RolesTest
{
protected:
    SalesCommissionAgentDao& agentDao() { return container().read(salesCommissionAgentDaoProvider); }
    QStringList names(const QList<SalesCommissionAgent>& list)
    {
        QStringList out;
        for (const SalesCommissionAgent& a : list)
            out << a.calculatedFullName();
        return out;
    }
};

TEST(AgentRecord, ReadsStrictlyAndNamesByItsParts)
{
    EXPECT_THROW(SalesCommissionAgent::fromJson(jsonOf(R"({"id": 1, "cmmsnPercent": 5})")), JsonReadError);
    EXPECT_THROW(SalesCommissionAgent::fromJson(jsonOf(R"({"id": 1, "firstName": "A", "cmmsnPercent": "5"})")), JsonReadError);
    EXPECT_THROW(SalesCommissionAgent::fromJson(jsonOf(R"({"firstName": "A", "cmmsnPercent": 5, "email": 3})")), JsonReadError);
    const SalesCommissionAgent a = SalesCommissionAgent::fromJson(jsonOf(R"({"id": 7.9, "firstName": "Ann", "cmmsnPercent": 5})"));
    EXPECT_EQ(a.id, 7);
    EXPECT_DOUBLE_EQ(a.cmmsnPercent, 5.0);
    EXPECT_EQ(a.toJson(), jsonOf(R"({"id": 7, "firstName": "Ann", "cmmsnPercent": 5.0})"));
    SalesCommissionAgent b = a;
    b.surname = QString();
    b.lastName = QStringLiteral("Lee");
    EXPECT_EQ(b.calculatedFullName(), "Ann Lee");
    b.firstName.clear();
    b.lastName.reset();
    EXPECT_EQ(b.calculatedFullName(), "");
    b.cmmsnPercent = 5;
    EXPECT_EQ(agent_form::values(b).value("cmmsn_percent"), "5.0");
    b.cmmsnPercent = 2.5;
    EXPECT_EQ(agent_form::values(b).value("cmmsn_percent"), "2.5");
}

TEST(AgentForm, TheBodyLeavesOutEmptyTextsAndAnEditClearsThem)
{
    QJsonObject v{{"first_name", " Ann "}, {"last_name", ""}, {"surname", ""}, {"email", " "},
                  {"contact_no", ""},      {"address", ""},   {"cmmsn_percent", "abc"}};
    EXPECT_EQ(agent_form::record(v, false), (QJsonObject{{"first_name", "Ann"}, {"email", QJsonValue()}, {"cmmsn_percent", 0.0}}));
    EXPECT_EQ(agent_form::record(v, true),
              (QJsonObject{{"first_name", "Ann"}, {"last_name", QJsonValue()}, {"surname", QJsonValue()}, {"email", QJsonValue()},
                           {"contact_no", QJsonValue()}, {"address", QJsonValue()}, {"cmmsn_percent", 0.0}}));
    for (const char* ok : {"0", "100", " 2.5 ", "3,5"})
        EXPECT_FALSE(agent_form::percentInvalid(ok)) << ok;
    // A decimal comma is read as the point, as the other forms read it.
    QJsonObject comma = v;
    comma.insert("cmmsn_percent", "3,5");
    EXPECT_DOUBLE_EQ(agent_form::record(comma, false).value("cmmsn_percent").toDouble(), 3.5);
    for (const char* bad : {"-1", "100.5", "100,5", "abc", "inf"})
        EXPECT_TRUE(agent_form::percentInvalid(bad)) << bad;
    EXPECT_FALSE(agent_form::percentInvalid("  ")) << "a blank commission is the field's required message";
}

// The download replaces the synced rows in one transaction; rows with unsent
// changes keep their values and their local ids.
TEST_F(AgentsTest, TheDownloadKeepsUnsentChanges)
{
    awaitTask(agents().syncAndCache());
    const auto nadia = awaitTask(agentDao().byServerId(101));
    ASSERT_TRUE(nadia);
    setConnected(false);
    awaitTask(agents().update(101, agentBody("Nadia", 3.0, "F.")));
    awaitTask(agents().remove(102));
    awaitTask(agents().create(agentBody("Zoe", 1.0)));

    setConnected(true);
    server_->database().exec("UPDATE sales_commission_agents SET first_name = 'Renamed' WHERE id = 101");
    awaitTask(agents().syncAndCache());
    const auto kept = awaitTask(agentDao().byServerId(101));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->localId, nadia->localId);
    EXPECT_EQ(kept->lastName, "F.");
    EXPECT_EQ(names(awaitTask(agents().getCached())), (QStringList{"Nadia F.", "Zoe"}));
    EXPECT_TRUE(awaitTask(agentDao().byServerId(102))->isDeletedLocally);
}

TEST_F(AgentsTest, TheListIsInByteOrderOfFirstNames)
{
    setConnected(false);
    for (const char* name : {"ann", "Bob", "Ann"})
        awaitTask(agents().create(agentBody(QString::fromLatin1(name), 1)));
    EXPECT_EQ(names(awaitTask(agents().getAll())), (QStringList{"Ann", "Bob", "ann"}));
}

// An edit clears the texts it leaves empty, online and offline alike.
TEST_F(AgentsTest, AnEditClearsFieldsOnTheServerAndHere)
{
    awaitTask(agents().syncAndCache());
    const auto stored = [this] { return entity_kit::toModel<SalesCommissionAgentEntity>(awaitTask(agents().rowOf(101))); };
    QJsonObject v = agent_form::values(stored());
    ASSERT_EQ(v.value("last_name"), "Ferraz");
    v.insert("last_name", "");
    v.insert("contact_no", "");
    awaitTask(agents().update(101, agent_form::record(v, true)));
    const auto server = serverRow("SELECT * FROM sales_commission_agents WHERE id = 101");
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->value("last_name").isNull());
    EXPECT_TRUE(server->value("contact_no").isNull());
    EXPECT_FALSE(stored().lastName);

    setConnected(false);
    v.insert("address", "Pier 4");
    awaitTask(agents().update(101, agent_form::record(v, true)));
    v.insert("address", "");
    awaitTask(agents().update(101, agent_form::record(v, true)));
    EXPECT_FALSE(stored().address);
    // One pending update with the latest body.
    ASSERT_EQ(queued("SalesCommissionAgent").size(), 1);
    EXPECT_EQ(queued("SalesCommissionAgent").front().operationType, "updateAgent");
}

TEST_F(AgentsTest, AnAgentStillOnSalesIsNotDeletedAndNothingIsQueued)
{
    awaitTask(agents().syncAndCache());
    try {
        awaitTask(agents().remove(102));
        FAIL() << "expected a refusal";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "This agent is named on sales and cannot be deleted.");
    }
    EXPECT_TRUE(queued("SalesCommissionAgent").isEmpty());
    EXPECT_FALSE(awaitTask(agentDao().byServerId(102))->isDeletedLocally);

    // A deletion of an agent the server does not have names the record "Agent".
    server_->addFault(sandbox::FaultRule::fail(404, 1, "/sales-commission-agents"));
    try {
        awaitTask(container().read(salesCommissionAgentServiceProvider).remove(102));
        FAIL() << "expected a refusal";
    } catch (const NotFoundException& e) {
        EXPECT_EQ(e.message(), "Agent with ID 102 not found for deletion.");
    }
}

// The point of sale's agent list comes from the local table: an agent added
// offline is offered at once, and its create reaches the server once.
TEST_F(AgentsTest, AnAgentAddedOfflineIsOfferedAtThePointOfSale)
{
    awaitTask(agents().syncAndCache());
    setConnected(false);
    const SalesCommissionAgent made = awaitTask(agents().create(agentBody("Lina", 4, "Moreau")));
    ASSERT_LT(*made.id, 0);
    auto& list = container().read(salesCommissionAgentListProvider);
    container().invalidate(salesCommissionAgentListProvider);
    ProviderSubscription keep = container().listen<FetchNotifier<QList<SalesCommissionAgent>>>(
        salesCommissionAgentListProvider, [](auto&) {});
    auto& fresh = container().read(salesCommissionAgentListProvider);
    ASSERT_TRUE(waitUntil([&] { return fresh.state().hasValue(); }, 5000));
    (void)list;
    EXPECT_EQ(names(fresh.state().value()), (QStringList{"Lina Moreau", "Nadia Ferraz", "Omar Haddad"}));
    EXPECT_EQ(fresh.state().value().front().id, made.id);

    setConnected(true);
    EXPECT_EQ(replayQueue("SalesCommissionAgent"), 1);
    EXPECT_EQ(replayQueue("SalesCommissionAgent"), 0);
    EXPECT_EQ(server_->database().rows("SELECT id FROM sales_commission_agents WHERE first_name = 'Lina'").size(), 1);
    const auto row = awaitTask(agentDao().byLocalId(-*made.id));
    ASSERT_TRUE(row && row->serverId);

    // A list read before the replay still names the agent by its local id:
    // an edit and a delete through it go to the server at once, not to the queue.
    const auto waiting = [this] {
        int n = 0;
        for (const QueuedOperation& op : queued("SalesCommissionAgent"))
            n += op.status != QueuedOperation::kStatusCompleted;
        return n;
    };
    awaitTask(agents().update(*made.id, agentBody("Lina", 6, "Moreau")));
    EXPECT_EQ(waiting(), 0);
    const auto edited = serverRow("SELECT * FROM sales_commission_agents WHERE id = ?", {*row->serverId});
    ASSERT_TRUE(edited);
    EXPECT_DOUBLE_EQ(edited->value("cmmsn_percent").toDouble(), 6.0);
    awaitTask(agents().remove(*made.id));
    EXPECT_EQ(waiting(), 0);
    EXPECT_FALSE(serverRow("SELECT * FROM sales_commission_agents WHERE id = ?", {*row->serverId}));
    EXPECT_FALSE(awaitTask(agentDao().byLocalId(-*made.id)));
}

// An agent added online whose answer was lost is booked once: the replay finds
// it in the server's list by what it holds, and the agent that looks the same
// but was stored here before is not taken for it.
TEST_F(AgentsTest, AnOnlineCreateWhoseAnswerWasLostIsBookedOnce)
{
    awaitTask(agents().syncAndCache());
    const std::optional<SCAgentDbEntity> stored = awaitTask(agentDao().byServerId(101));
    ASSERT_TRUE(stored);
    const QJsonObject twin{{"first_name", "Nadia"}, {"last_name", "Ferraz"}, {"email", "nadia@harbour-store.test"},
                           {"contact_no", "+49 40 555 0201"}, {"cmmsn_percent", "2.5"}};
    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/sales-commission-agents").onlyFor("POST"));
    const SalesCommissionAgent kept = awaitTask(agents().create(agent_form::record(twin, false)));
    ASSERT_LT(*kept.id, 0) << "kept here when the answer was lost";
    const auto nadias = [this] {
        return server_->database().rows("SELECT id FROM sales_commission_agents WHERE business_id = 1 AND first_name = 'Nadia' ORDER BY id");
    };
    ASSERT_EQ(nadias().size(), 2) << "the server booked it";

    EXPECT_EQ(replayQueue("SalesCommissionAgent"), 1);
    const QJsonArray booked = nadias();
    ASSERT_EQ(booked.size(), 2) << "not booked twice";
    const long long bookedId = booked.last().toObject().value("id").toInteger();
    EXPECT_NE(bookedId, 101);
    const auto row = awaitTask(agentDao().byLocalId(-*kept.id));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_EQ(*row->serverId, bookedId);
    EXPECT_FALSE(row->needsSync);
    EXPECT_EQ(awaitTask(agentDao().byServerId(101))->localId, stored->localId);
    for (const QueuedOperation& op : queued("SalesCommissionAgent"))
        EXPECT_EQ(op.status, QueuedOperation::kStatusCompleted);
}

} // namespace
