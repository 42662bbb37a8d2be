#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/business_details/models/money_format.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

class BusinessStateRegistry;
class ProviderContainer;
class SalesWorkflowService;
class WorkflowGateway;

extern const Provider<SalesWorkflowService> salesWorkflowServiceProvider;
extern const Provider<WorkflowGateway> workflowGatewayProvider;

// The server's filter options of the sales list; a failure of the call is its failure.
class SalesListOptionsNotifier : public AsyncNotifier<SalesListOptions>
{
};
extern const Provider<SalesListOptionsNotifier> salesListOptionsProvider;
// The options once loaded (the provider's failure as an exception).
QCoro::Task<SalesListOptions> salesListOptionsFuture(ProviderContainer& container);

// The signed-in user's sales permissions: the permission profile, with the
// admin flags of the list options when they arrive within 5 s.
class SalesPermissionsNotifier : public AsyncNotifier<SalesPermissions>
{
public:
    static constexpr int kOptionsWaitMs = 5000;
    // While loading or failed: no rights at all.
    SalesPermissions currentOrNone() const;
};
extern const Provider<SalesPermissionsNotifier> salesPermissionsProvider;
QCoro::Task<SalesPermissions> salesPermissionsFuture(ProviderContainer& container);

// The money format of the sales lists (business symbol and a blank, its precision, 2 without one).
MoneyFormat salesMoneyFormat(ProviderContainer& container);

// A customer's overdue summary; none for an id of 0 or less and on any failure.
QCoro::Task<std::optional<QJsonObject>> customerOverdue(ProviderContainer& container, qint64 customerId);

// The permissions and options are dropped at sign-in and sign-out.
void registerSalesWorkflowState(BusinessStateRegistry& registry);
