#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/tables/repositories/table_repository.h"

#include <QCoroTask>
#include <QList>

#include <optional>

extern const Provider<TableRepository> tableRepositoryProvider;

// The tables of one location (none: all), loaded when made.
class TableListNotifier : public AsyncNotifier<QList<TableModel>>
{
    Q_OBJECT
public:
    TableListNotifier(TableRepository& repository, std::optional<int> locationId);

    std::optional<int> locationId() const { return locationId_; }
    // Asks the server again; completes with the new result in the state.
    QCoro::Task<void> reload();

private:
    TableRepository& repository_;
    std::optional<int> locationId_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// One list per location filter, dropped when no screen watches it.
extern const ProviderFamily<TableListNotifier, std::optional<int>> tableListProvider;

// The location filter of the tables screen; none means all locations. Kept for the run.
extern const Provider<ValueNotifier<std::optional<int>>> selectedTableLocationFilterProvider;
