#pragma once

#include "core/providers/provider.h"
#include "features/sells_workflow/models/sales_permissions.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

#include <QCoroTask>

// The sales list's filter options, as the server gives them; nothing of
// them is kept here.
class SalesListOptionsRepository
{
public:
    explicit SalesListOptionsRepository(SalesWorkflowService& api) : api_(api) {}

    // A failure of the call is its failure.
    QCoro::Task<SalesListOptions> listOptions() { co_return SalesListOptions(co_await api_.getListOptions()); }

private:
    SalesWorkflowService& api_;
};

extern const Provider<SalesListOptionsRepository> salesListOptionsRepositoryProvider;
