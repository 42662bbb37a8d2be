#pragma once

#include "core/http/base_service.h"
#include "features/customer_groups/models/customer_group.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// The server's answer 404 to a delete: the group is gone there already.
class CustomerGroupNotFound : public AppException
{
public:
    using AppException::AppException;
};

// "/customer-groups": list, create, update, delete, with this feature's own messages.
class CustomerGroupService : public BaseService
{
public:
    using BaseService::BaseService;

    QCoro::Task<QList<CustomerGroup>> listCustomerGroups();
    QCoro::Task<CustomerGroup> createCustomerGroup(QJsonObject data);
    QCoro::Task<CustomerGroup> updateCustomerGroup(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteCustomerGroup(qint64 id);

    // The values of "errors" joined with "; " (field names left out), else
    // "message", else the failure's own message, else `fallback`.
    static QString parseTransportError(const ApiError& error, const QString& fallback);
};

extern const Provider<CustomerGroupService> customerGroupServiceProvider;
