#include "features/business_locations/repositories/business_location_repository.h"

#include "core/logging/logger.h"

QCoro::Task<PaginatedResponse<BusinessLocation>> BusinessLocationRepository::getBusinessLocations()
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Fetching business locations"));
    try {
        co_return co_await service_.listBusinessLocations();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error fetching locations: ") + failureText(e));
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::createBusinessLocation(QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Creating business location"));
    try {
        co_return co_await service_.createBusinessLocation(std::move(body));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error creating location: ") + failureText(e));
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::updateBusinessLocation(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Updating location ID: %1").arg(id));
    try {
        co_return co_await service_.updateBusinessLocation(id, std::move(body));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error updating location ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}

QCoro::Task<void> BusinessLocationRepository::deleteBusinessLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Deleting location ID: %1").arg(id));
    try {
        co_await service_.deleteBusinessLocation(id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error deleting location ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::activateDeactivateLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Toggling active state for location ID: %1").arg(id));
    try {
        co_return co_await service_.activateDeactivateLocation(id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error toggling active state for ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}
