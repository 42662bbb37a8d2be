#pragma once

#include "core/providers/provider.h"
#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/business_locations/models/business_location.h"

#include <QCoroTask>
#include <QJsonObject>

// The server side of location management: list, create, update, delete and
// activate or deactivate. Online only; nothing here writes the local table.
// Every failure arrives as an AppException whose message a screen shows.
class BusinessLocationService : public BaseService
{
public:
    using BaseService::BaseService;

    QCoro::Task<PaginatedResponse<BusinessLocation>> listBusinessLocations();
    // `body` in snake_case ("name", "location_id", "city", ...), sent unchanged.
    QCoro::Task<BusinessLocation> createBusinessLocation(QJsonObject body);
    QCoro::Task<BusinessLocation> updateBusinessLocation(int id, QJsonObject body);
    QCoro::Task<void> deleteBusinessLocation(int id);
    // The location in its new state.
    QCoro::Task<BusinessLocation> activateDeactivateLocation(int id);

    // A location of a server answer (snake_case) in the camelCase form that
    // BusinessLocation::fromJson reads, with the server's loose value kinds
    // (flags as 0/1 or texts, codes as numbers, accounts as JSON text) made strict.
    static QJsonObject camelKeys(const QJsonObject& map);

    static constexpr int kPerPage = 1000;
};

// "Exception: " and the message: how a failure reads inside a wrapping message.
QString failureText(const std::exception& error);

extern const Provider<BusinessLocationService> businessLocationServiceProvider;
