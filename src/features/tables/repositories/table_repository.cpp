#include "features/tables/repositories/table_repository.h"

#include "core/logging/logger.h"

QCoro::Task<QList<TableModel>> TableRepository::getTables(std::optional<int> locationId)
{
    logger().info(QStringLiteral("[TableRepository] Fetching tables (locationId: %1)...")
                      .arg(locationId ? QString::number(*locationId) : QStringLiteral("all")));
    try {
        const QList<TableModel> tables = co_await service_.listTables(locationId);
        logger().info(QStringLiteral("[TableRepository] Fetched %1 tables from service.").arg(tables.size()));
        co_return tables;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TableRepository] Error fetching tables: Exception: ") + QString::fromUtf8(e.what()));
        throw;
    }
}
