#include "features/contacts/contacts_fixture.h"
#include "core/json/json_readers.h"

namespace {

QJsonObject groupRequest(const QString& name, QJsonValue amount = 7.5)
{
    return QJsonObject{{"name", name}, {"price_calculation_type", "percentage"}, {"amount", amount},
                       {"selling_price_group_id", QJsonValue()}};
}

class CustomerGroupsTest : public ContactsTest
{
protected:
    CustomerGroupDao& groupDao() { return container().read(customerGroupDaoProvider); }
    QStringList names(const QList<CustomerGroup>& groups)
    {
        QStringList out;
        for (const CustomerGroup& g : groups)
            out << g.name;
        return out;
    }
};

TEST_F(CustomerGroupsTest, RefreshKeepsLocalIdsAndUnsentChanges)
{
    awaitTask(groups().syncAndCache());
    const CustomerGroupDbEntity regulars = awaitTask(groups().rowOf(1));
    const CustomerGroupDbEntity wholesale = awaitTask(groups().rowOf(2));

    // An unsent edit of one group and an unsent deletion of the other.
    setConnected(false);
    awaitTask(groups().update(1, groupRequest("Regulars (local)")));
    awaitTask(groups().remove(2));
    const CustomerGroup made = awaitTask(groups().create(groupRequest("Made here")));
    EXPECT_LT(*made.id, 0);

    setConnected(true);
    server_->database().exec("UPDATE customer_groups SET name = 'Renamed on server' WHERE id = 1");
    awaitTask(groups().syncAndCache());
    awaitTask(groupDao().clearAllSynced()); // as the initial sync does: pending rows stay
    EXPECT_EQ(awaitTask(groups().rowOf(1)).name, "Regulars (local)");
    EXPECT_EQ(awaitTask(groups().rowOf(1)).localId, regulars.localId);
    EXPECT_TRUE(awaitTask(groups().rowOf(2)).isDeletedLocally);
    EXPECT_EQ(awaitTask(groups().rowOf(2)).localId, wholesale.localId);
    EXPECT_EQ(names(awaitTask(groups().getCached())), (QStringList{"Made here", "Regulars (local)"}));

    // The queue still finds every row, and the server ends up with the local changes.
    server_->database().exec("UPDATE contacts SET customer_group_id = NULL WHERE customer_group_id = 2");
    EXPECT_EQ(replayQueue("CustomerGroup"), 3);
    EXPECT_TRUE(serverRow("SELECT * FROM customer_groups WHERE id = 1 AND name = 'Regulars (local)'"));
    EXPECT_FALSE(serverRow("SELECT * FROM customer_groups WHERE id = 2"));
    EXPECT_TRUE(serverRow("SELECT * FROM customer_groups WHERE name = 'Made here'"));
}

TEST_F(CustomerGroupsTest, UpdateQueuedBeforeTheFirstSyncReachesTheServer)
{
    setConnected(false);
    const CustomerGroup made = awaitTask(groups().create(groupRequest("Draft")));
    setConnected(true);
    // Online, a group the server does not have yet is changed locally only:
    // its pending create takes the new values, so it reaches the server once.
    awaitTask(groups().update(*made.id, groupRequest("Final", 9)));
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/customer-groups", "PUT"), 0);
    const QList<QueuedOperation> ops = queued("CustomerGroup");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops.at(0).operationType, "createGroup");
    EXPECT_TRUE(ops.at(0).payload->contains("\"Final\""));

    EXPECT_EQ(replayQueue("CustomerGroup"), 1);
    EXPECT_FALSE(serverRow("SELECT * FROM customer_groups WHERE name = 'Draft'"));
    EXPECT_TRUE(serverRow("SELECT * FROM customer_groups WHERE name = 'Final' AND amount = 9"));
    const auto row = awaitTask(groupDao().byLocalId(-*made.id));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_FALSE(row->needsSync);
}

TEST_F(CustomerGroupsTest, RefusalsAreShownAndOnlyUnreachableServersQueue)
{
    // Percentage without an amount: the server's 422 reaches the caller.
    try {
        awaitTask(groups().create(groupRequest("No amount", QJsonValue())));
        FAIL() << "expected a refusal";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "The amount field is required when price calculation type is percentage.");
    }
    // A group still in use cannot be deleted: shown, the row stays as it was.
    awaitTask(groups().syncAndCache());
    EXPECT_THROW(awaitTask(groups().remove(1)), AppException);
    EXPECT_FALSE(awaitTask(groups().rowOf(1)).isDeletedLocally);
    EXPECT_TRUE(queued("CustomerGroup").isEmpty());

    server_->addFault(sandbox::FaultRule::fail(503, 1, "/customer-groups"));
    const CustomerGroup queuedGroup = awaitTask(groups().create(groupRequest("Later")));
    EXPECT_LT(*queuedGroup.id, 0);
    EXPECT_EQ(queued("CustomerGroup").size(), 1);

    // Deleting one that is gone on the server deletes it here, with nothing queued.
    server_->database().exec("DELETE FROM customer_groups WHERE id = 2");
    awaitTask(groups().remove(2));
    EXPECT_THROW(awaitTask(groups().rowOf(2)), AppException);
    EXPECT_EQ(queued("CustomerGroup").size(), 1);
}

TEST_F(CustomerGroupsTest, ListingOfflineUsesTheCacheWithoutARequest)
{
    awaitTask(groups().syncAndCache());
    setConnected(false);
    const int before = server_->stats().requestCount("/desktopapi/api/customer-groups");
    EXPECT_EQ(names(awaitTask(groups().getAll())), (QStringList{"Regulars", "Wholesale"}));
    EXPECT_EQ(server_->stats().requestCount("/desktopapi/api/customer-groups"), before);
    // A malformed answer online falls back to the cache too.
    setConnected(true);
    server_->addFault(sandbox::FaultRule::malformed(1, "/customer-groups"));
    EXPECT_EQ(awaitTask(groups().getAll()).size(), 2);
}

// The server is out of reach while the machine still has its network (the
// probes say so): a group's save, edit and deletion are kept and queued at
// once, without a request that could only wait for its time-out.
TEST_F(CustomerGroupsTest, OutOfReachAGroupChangeIsQueuedWithoutAskingTheServer)
{
    awaitTask(groups().syncAndCache());
    container().read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::none));
    const auto groupRequests = [this] {
        const std::vector<sandbox::RequestRecord> all = server_->stats().requests();
        return std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path.find("/customer-groups") != std::string::npos; });
    };
    const auto before = groupRequests();
    const CustomerGroup made = awaitTask(groups().create(groupRequest("Walk-ins")));
    EXPECT_LT(*made.id, 0);
    awaitTask(groups().update(1, groupRequest("Regulars (away)")));
    awaitTask(groups().remove(2));
    EXPECT_EQ(groupRequests(), before);
    const QList<QueuedOperation> ops = queued("CustomerGroup");
    ASSERT_EQ(ops.size(), 3);
    for (const QueuedOperation& op : ops)
        EXPECT_FALSE(entity_kit::mayHaveReachedServer(op)) << op.operationType.toStdString();
}

// A create booked on the server whose answer was lost, then a download of
// the groups before the replay: the group is listed once, here and on the
// server, and once more after the replay.
TEST_F(CustomerGroupsTest, ALostCreateIsListedOnceThroughADownloadAndItsReplay)
{
    awaitTask(groups().syncAndCache());
    server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/customer-groups").onlyFor("POST"));
    const CustomerGroup kept = awaitTask(groups().create(groupRequest("Staff")));
    ASSERT_LT(*kept.id, 0);
    EXPECT_EQ(awaitTask(groups().outcomeOf(*kept.id)), server_first::Outcome::mayHaveBeenSaved);

    awaitTask(groups().syncAndCache());
    EXPECT_EQ(names(awaitTask(groups().getCached())), (QStringList{"Regulars", "Staff", "Wholesale"}));
    EXPECT_EQ(replayQueue("CustomerGroup"), 1);
    awaitTask(groups().syncAndCache());
    EXPECT_EQ(names(awaitTask(groups().getCached())), (QStringList{"Regulars", "Staff", "Wholesale"}));
    EXPECT_EQ(server_->database().rows("SELECT id FROM customer_groups WHERE name = 'Staff'").size(), 1);
    const auto row = awaitTask(groupDao().byLocalId(-*kept.id));
    ASSERT_TRUE(row && row->serverId);
    EXPECT_EQ(awaitTask(groups().outcomeOf(*row->serverId)), server_first::Outcome::sent);
}

TEST(CustomerGroupModel, ReadsStrictlyAndWritesSetKeys)
{
    EXPECT_THROW(CustomerGroup::fromJson(jsonObject(R"({"id": 1, "name": "A", "amount": "5"})")), JsonReadError);
    EXPECT_THROW(CustomerGroup::fromJson(jsonObject(R"({"id": 1})")), JsonReadError);
    EXPECT_THROW(CustomerGroup::fromJson(jsonObject(R"({"id": 1, "name": "A", "createdAt": "yesterday"})")),
                 JsonReadError);
    EXPECT_DOUBLE_EQ(*CustomerGroup::fromJson(jsonObject(R"({"name": "A", "amount": 5})")).amount, 5.0);
    CustomerGroup g;
    g.id = 3;
    g.name = QStringLiteral("B");
    EXPECT_EQ(g.toJson().keys(), (QStringList{"id", "name"}));
    CustomerGroupDbEntity row;
    row.localId = 7;
    row.name = QStringLiteral("Local");
    EXPECT_EQ(entity_kit::toModel<CustomerGroupEntity>(row).id, -7);
}

} // namespace
