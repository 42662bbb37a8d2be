#pragma once

#include "core/database/queued_operation_dao.h"
#include "core/connectivity/network_status_source.h"
#include "features/customer_groups/database/customer_group_dao.h"
#include "features/customer_groups/models/customer_group.h"
#include "features/customer_groups/service/customer_group_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// Customer groups, server first: online writes go to the server and its answer
// is cached; when the server cannot be reached the change is saved in the
// local table and queued ("CustomerGroup"). A refusal on the merits reaches
// the caller. Lists always come from the local table.
class CustomerGroupRepository
{
public:
    static inline const QString kEntityType = QStringLiteral("CustomerGroup");

    CustomerGroupRepository(CustomerGroupService& service, CustomerGroupDao& dao, QueuedOperationDao& queue,
                            NetworkStatusSource& network);

    // Downloads every group and caches it; failures are raised again.
    QCoro::Task<void> syncAndCacheCustomerGroups();
    // The cached groups, refreshed first when connected (a failed refresh is logged).
    QCoro::Task<QList<CustomerGroup>> getCustomerGroups();
    QCoro::Task<QList<CustomerGroup>> getCachedCustomerGroups();
    QCoro::Task<CustomerGroup> createCustomerGroup(QJsonObject data);
    QCoro::Task<CustomerGroup> updateCustomerGroup(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteCustomerGroup(qint64 id);

    static bool isConnected(const QList<ConnectivityResult>& kinds);
    // Throws when the group has no id.
    static CustomerGroupsTableCompanion mapModelToCompanionForSync(const CustomerGroup& group);
    static CustomerGroup mapDbEntityToModel(const CustomerGroupDbEntity& row);

private:
    QCoro::Task<bool> connected();
    // The four group columns of a request map; throws on a value of the wrong kind.
    static CustomerGroupsTableCompanion companionFromRequest(const QJsonObject& data);

    CustomerGroupService& service_;
    CustomerGroupDao& dao_;
    QueuedOperationDao& queue_;
    NetworkStatusSource& network_;
};
