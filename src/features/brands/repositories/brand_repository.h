#pragma once

#include "features/brands/database/brand_dao.h"
#include "features/brands/models/brand.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>

class BrandService;
class QueuedOperationDao;

// The one way to the brands: reads from the local table, the download from
// the server, and offline-first writes (local row and queued "Brand"
// operation in one transaction, then a sync request).
class BrandRepository
{
public:
    // startSync asks the sync service for a queue pass, without waiting.
    BrandRepository(BrandService& service, BrandDao& dao, QueuedOperationDao& queue, std::function<void()> startSync);

    // Downloads every brand, then replaces the synced rows in one
    // transaction, each keeping its local id; rows with unsent changes stay.
    QCoro::Task<void> syncAndCacheBrands();

    // `data`: "name", "description", "use_for_repair", queued unchanged.
    QCoro::Task<Brand> createBrand(QJsonObject data);
    QCoro::Task<Brand> updateBrand(Brand brand, QJsonObject data);
    QCoro::Task<void> deleteBrand(Brand brand);

    // Not deleted here, by name.
    QCoro::Task<QList<Brand>> getBrands();
    QCoro::Task<QList<Brand>> getCachedBrands();

    // id = server id (none until sent).
    static Brand toModel(const BrandDbEntity& row);

private:
    BrandService& service_;
    BrandDao& dao_;
    QueuedOperationDao& queue_;
    std::function<void()> startSync_;
};
