#pragma once

#include "features/business_locations/service/business_location_service.h"

#include <QDateTime>

#include <QCoroTask>
#include <QJsonObject>

struct BusinessLocationDbEntity;
struct BusinessLocationsTableCompanion;

// A thin, logging layer over the location service: results and failures pass
// through unchanged. Online only. It also maps the stored rows that the
// business profile keeps of the locations.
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

    // A stored row: collections decoded (a damaged one is logged and left
    // null), no featured products or server time stamps.
    static BusinessLocation toModel(const BusinessLocationDbEntity& row);
    // The stored row of a location, every column given; featured products
    // and server time stamps are not kept.
    static BusinessLocationsTableCompanion toCompanion(const BusinessLocation& location, const QDateTime& lastRefreshed);

private:
    BusinessLocationService& service_;
};
