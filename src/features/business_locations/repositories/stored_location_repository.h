#pragma once

#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/models/business_location.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// The stored locations the signed-in user may work in, for a profile (see
// userAuthProfileSourceProvider): every one for a superadmin or a profile
// without "permittedLocations", else the permitted ids that are stored, in
// the table's order. Throws AppException on a profile value of the wrong kind.
QCoro::Task<QList<BusinessLocation>> permittedLocations(LocationDao& dao, QJsonObject profile);

// The locations as this machine stores them (the business profile keeps
// them): the way the location providers read them, which never call the
// server.
class StoredLocationRepository
{
public:
    explicit StoredLocationRepository(LocationDao& dao) : dao_(dao) {}

    // Every stored row, in the table's order.
    QCoro::Task<QList<BusinessLocationDbEntity>> allRows() { return dao_.getAllLocations(); }
    QCoro::Task<QList<BusinessLocation>> permitted(QJsonObject profile) { return permittedLocations(dao_, std::move(profile)); }

private:
    LocationDao& dao_;
};
