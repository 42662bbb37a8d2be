#pragma once

#include "features/brands/database/brand_dao.h"
#include "features/brands/service/brand_service.h"

extern template class LocalFirstRepository<BrandEntity>; // compiled once, in brand_sync_steps.cpp

// The one way to the brands (see LocalFirstRepository).
class BrandRepository : public LocalFirstRepository<BrandEntity>
{
public:
    // `isOnline` is asked at each deletion (the connectivity of that moment).
    BrandRepository(BrandService& service, BrandDao& dao, QueuedOperationDao& queue, std::function<void()> startSync,
                    std::function<bool()> isOnline = {})
        : LocalFirstRepository(service, dao, queue, std::move(startSync)), isOnline_(std::move(isOnline))
    {
    }

    // Online, the server deletes it first, so a brand that products still
    // use is refused at once in the server's words and stays; offline the
    // deletion is queued.
    QCoro::Task<void> removeBrand(Brand brand) { return removeOnlineFirst(std::move(brand), isOnline_ && isOnline_()); }

private:
    std::function<bool()> isOnline_;
};
