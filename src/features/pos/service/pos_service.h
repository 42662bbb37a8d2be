#pragma once

#include "core/http/api_error.h"
#include "core/http/base_service.h"
#include "core/utils/app_exception.h"
#include "features/sell/service/sell_creation_exception.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>


// The one test of a failure worth retrying or falling back to offline work,
// sale creations included: their cause decides, else their status
// (429 and 502 to 504), else the error's text.
bool isTransientSaleError(const std::exception& error);

// The point of sale's own server calls. Sales are created and updated
// through SellService, the one path the replay of queued sales shares.
class PosService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/customers/<id>/overdue": the customer's overdue summary ("count",
    // "amount"). A transient failure passes unchanged; others carry the
    // server's words, "Permission denied." (403) or "This feature is not
    // available on the server yet." (404).
    QCoro::Task<QJsonObject> getCustomerOverdue(qint64 customerId);
};

extern const Provider<PosService> posServiceProvider;
