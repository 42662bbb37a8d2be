#pragma once

#include "features/tables/service/table_service.h"

#include <QCoroTask>

// Forwards to the table service, logging each call.
class TableRepository
{
public:
    explicit TableRepository(TableService& service) : service_(service) {}

    QCoro::Task<QList<TableModel>> getTables(std::optional<int> locationId);

private:
    TableService& service_;
};
