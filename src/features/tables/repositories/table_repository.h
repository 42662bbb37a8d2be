#pragma once

#include "core/http/base_service.h"
#include "features/tables/models/table_model.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// The restaurant tables of the business, from the server alone (read-only,
// nothing stored here).
class TableRepository : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/table", with "location_id" only when a location is given. The
    // server's order. Throws AppException with the text a screen shows.
    QCoro::Task<QList<TableModel>> getTables(std::optional<int> locationId);
};
