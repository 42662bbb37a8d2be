/*
 * Connects the table repository to the screens. Each list notifier starts its first load while it
 * is being constructed, and reload() runs the same fetch again for the location fixed at
 * construction; another location means another notifier from the family.
 */
#include "features/tables/providers/table_providers.h"

#include "core/logging/logger.h"

TableListNotifier::TableListNotifier(TableRepository& repository, std::optional<int> locationId)
    : repository_(repository), locationId_(locationId)
{
    calls_.start(reload());
}

QCoro::Task<void> TableListNotifier::reload()
{
    logger().info(QStringLiteral("[tableListProvider(locationId: %1)] Fetching list...")
                      .arg(locationId_ ? QString::number(*locationId_) : QStringLiteral("null")));
    // The work captures the repository pointer and the location by value and not `this`; the
    // function object itself stays in this coroutine's frame until load() has finished with it.
    TableRepository* repository = &repository_;
    const std::optional<int> locationId = locationId_;
    std::function<QCoro::Task<QList<TableModel>>()> work = [repository, locationId] {
        return repository->getTables(locationId);
    };
    co_await load(work);
}

const Provider<TableRepository> tableRepositoryProvider{
    QStringLiteral("tableRepository"),
    [](Ref& ref) { return createService<TableRepository>(ref); }};

const ProviderFamily<TableListNotifier, std::optional<int>> tableListProvider{
    QStringLiteral("tableList"),
    [](Ref& ref, const std::optional<int>& locationId) {
        return std::make_unique<TableListNotifier>(ref.watch(tableRepositoryProvider), locationId);
    },
    ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<std::optional<int>>> selectedTableLocationFilterProvider{
    QStringLiteral("selectedTableLocationFilter"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<int>>>(); }};

#include "moc_table_providers.cpp"
