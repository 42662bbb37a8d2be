#pragma once

#include "features/business_details/database/business_details_dao.h"
#include "features/business_details/models/business_details.h"
#include "features/business_details/service/business_service.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>

class LocationDao;

// Gets the business profile from the server and keeps a copy of it and of its
// locations locally; offline, or when the server step fails, the stored copy
// answers. What is kept never holds the profile's secrets.
class BusinessDetailsRepository
{
public:
    // `isOnline` is asked once per fetch (the current connectivity, not watched).
    BusinessDetailsRepository(BusinessService& service, std::function<bool()> isOnline, BusinessDetailsDao& detailsDao,
                              LocationDao& locationDao);

    // The profile; never none. Throws AppException when neither the server nor
    // the local copy can give one.
    QCoro::Task<BusinessDetails> fetchBusinessDetails();

    // The stored row as a profile: maps decoded (an unreadable text gives
    // none), no locations, printers or tax rates.
    static BusinessDetails convertDbEntityToModel(const BusinessDetailsDbEntity& row);
    // The row of a profile, every column given; secrets are not kept.
    static BusinessDetailsTableCompanion toCompanion(const BusinessDetails& details, const QDateTime& lastRefreshed);

private:
    // Writes the profile row, then its locations; failures are only logged.
    QCoro::Task<void> saveBusinessDetailsToDb(BusinessDetails details);

    BusinessService& service_;
    std::function<bool()> isOnline_;
    BusinessDetailsDao& detailsDao_;
    LocationDao& locationDao_;
};
