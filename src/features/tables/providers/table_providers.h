#pragma once

#include "core/providers/provider_container.h"
#include "features/tables/repositories/table_repository.h"
#include "features/tables/service/table_service.h"

#include <QCoroTask>
#include <QList>

#include <optional>

inline const Provider<TableRepository> tableRepositoryProvider{
    QStringLiteral("tableRepository"),
    [](Ref& ref) { return std::make_unique<TableRepository>(ref.watch(tableServiceProvider)); }};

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
};

// One list per location filter, dropped when no screen watches it.
inline const ProviderFamily<TableListNotifier, std::optional<int>> tableListProvider{
    QStringLiteral("tableList"),
    [](Ref& ref, const std::optional<int>& locationId) {
        return std::make_unique<TableListNotifier>(ref.watch(tableRepositoryProvider), locationId);
    },
    ProviderOptions{.autoDispose = true}};

// The location filter of the tables screen; none means all locations. Kept for the run.
inline const Provider<ValueNotifier<std::optional<int>>> selectedTableLocationFilterProvider{
    QStringLiteral("selectedTableLocationFilter"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<int>>>(); }};
