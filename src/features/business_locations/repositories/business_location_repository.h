#pragma once

#include "features/business_locations/service/business_location_service.h"

#include <QCoroTask>
#include <QJsonObject>

// A thin, logging layer over the location service: results and failures pass
// through unchanged. Online only.
class BusinessLocationRepository
{
public:
    explicit BusinessLocationRepository(BusinessLocationService& service) : service_(service) {}
    virtual ~BusinessLocationRepository() = default;

    virtual QCoro::Task<PaginatedResponse<BusinessLocation>> getBusinessLocations();
    virtual QCoro::Task<BusinessLocation> createBusinessLocation(QJsonObject body);
    virtual QCoro::Task<BusinessLocation> updateBusinessLocation(int id, QJsonObject body);
    virtual QCoro::Task<void> deleteBusinessLocation(int id);
    virtual QCoro::Task<BusinessLocation> activateDeactivateLocation(int id);

private:
    BusinessLocationService& service_;
};
