#pragma once

#include "core/providers/provider.h"
#include "core/http/base_service.h"
#include "features/tables/models/table_model.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// Reads the restaurant tables of the business (online only, read-only).
class TableService : public BaseService
{
public:
    using BaseService::BaseService;
    virtual ~TableService() = default;

    // GET "/table", with "location_id" only when a location is given. The
    // server's order. Throws AppException with the text a screen shows.
    virtual QCoro::Task<QList<TableModel>> listTables(std::optional<int> locationId);
};

extern const Provider<TableService> tableServiceProvider;
