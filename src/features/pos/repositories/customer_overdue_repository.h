#pragma once

#include "features/pos/service/pos_service.h"

#include <QCoroTask>
#include <QJsonObject>

// The server's summary of a customer's overdue invoices, for the check
// before a sale (PosActions keeps the last count it gave).
class CustomerOverdueRepository
{
public:
    explicit CustomerOverdueRepository(PosService& service) : service_(service) {}

    // {"count", "amount"}; the service's failures reach the caller.
    QCoro::Task<QJsonObject> overdueOf(qint64 customerId) const { return service_.getCustomerOverdue(customerId); }

private:
    PosService& service_;
};
